// Stand-in for the host's alert class in the JVM tests: fires the alert-dismissed native from a
// thread of Java's own.
package org.ilvora.abc;

public final class IlvoraAlert {
    public static native void alertDidDismiss(String key, int buttonIndex);

    public static void fireDismiss(String key, int buttonIndex) throws InterruptedException {
        Thread thread = new Thread(() -> alertDidDismiss(key, buttonIndex));
        thread.start();
        thread.join();
    }
}
