// Stand-in for the host activity in the JVM tests: the static methods the game calls, each
// recording "name args…" so the test can read back what arrived, and a way to fire the
// image-downloaded native from a thread of Java's own.
package org.ilvora.abc;

import java.util.ArrayList;
import java.util.List;

public final class IlvoraActivity {
    private static final List<String> calls = new ArrayList<>();
    private static int alertCount = 0;

    private static synchronized void record(String call) { calls.add(call); }

    /** Every call recorded since the last take, one a line. */
    public static synchronized String takeCalls() {
        String joined = String.join("\n", calls);
        calls.clear();
        return joined;
    }

    public static void showMoreButton(int n) { record("showMoreButton " + n); }
    public static void hideMoreButton() { record("hideMoreButton"); }
    public static void OpenShareActivityWithScore(long score) {
        record("OpenShareActivityWithScore " + score);
    }
    public static void OpenURL(String url) { record("OpenURL " + url); }
    public static void saveImageToLibrary() { record("saveImageToLibrary"); }

    /** Throws for "throw" so the test sees the bridge survive a failing host method. */
    public static void unzipResources(String path) {
        record("unzipResources " + path);
        if (path.equals("throw"))
            throw new IllegalStateException("unzip failed");
    }

    public static String getCashPath() {
        record("getCashPath");
        return "/data/cache/ilvora";
    }

    public static String showNativeAlert(String title, String message, String positive,
                                         String negative, String neutral) {
        record("showNativeAlert " + title + "|" + message + "|" + positive + "|" + negative + "|"
               + neutral);
        synchronized (IlvoraActivity.class) {
            alertCount += 1;
            return "alert-" + alertCount;
        }
    }

    public static void showMessageBox(String title, String message) {
        record("showMessageBox " + title + "|" + message);
    }

    public static native void nativeImageDownloaded(boolean ok);

    /** Calls the native from a new Java thread, as a real download listener would. */
    public static void fireImageDownloaded(boolean ok) throws InterruptedException {
        Thread thread = new Thread(() -> nativeImageDownloaded(ok));
        thread.start();
        thread.join();
    }
}
