// NativeInterface over the current host and the stored integer settings.
#include "host/NativeInterface.h"

#include "host/HostBridge.h"
#include "host/IntegerSettings.h"

#include "engine/Log.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Both counters are looked up by these exact strings, so changing a spelling would make an already
// stored counter read as 0.
const char* const kLifeKey = "TotaleLife";
const char* const kCoinKey = "TotaleCoin";

// Building a std::string from a null pointer is undefined, so OpenURL, unzipResources and
// GASetScreen turn null into empty text here before passing it on.
std::string orEmpty(const char* text) {
    return text ? text : "";
}

// A float score outside the 64-bit range (or NaN) would make the plain cast undefined.
std::int64_t truncatedScore(float score) {
    // NaN fails every ordered comparison, so neither limit check below would catch it and it would
    // reach the cast.
    if (std::isnan(score))
        return 0;
    const double truncated = std::trunc(static_cast<double>(score));
    // The largest 64-bit integer has no exact double; the literal rounds up to 2^63, one too many
    // for the cast. That is why the test is >= and not >.
    if (truncated >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (truncated <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    // Only in-range whole numbers get here, so 12.9 has become 12 and -2.7 has become -2.
    return static_cast<std::int64_t>(truncated);
}

// Counters may go below zero, but an int overflow would be undefined: stop at the limits.
void addToCounter(const char* key, long long delta) {
    IntegerSettings& settings = currentIntegerSettings();
    // The sum is made in 64 bits so that it can pass the int range before it is clamped: a stored
    // 2147483647 plus 5 gives 2147483652, which is cut back to 2147483647.
    long long value = static_cast<long long>(settings.getInteger(key, 0)) + delta;
    if (value > std::numeric_limits<int>::max())
        value = std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        value = std::numeric_limits<int>::min();
    settings.setInteger(key, static_cast<int>(value));
}

} // namespace

void NativeInterface::setUpServices() {
    currentHost().initReviewPrompt();
    currentHost().initAnalytics();
    currentHost().setAnalyticsUserProperty("Ilvora Abc", "");
}

void NativeInterface::showReviewPrompt(bool askNow) {
    currentHost().showReviewPrompt(askNow);
}

void NativeInterface::ShowMoreAppsList() {
    currentHost().showMoreButton(0);
}
void NativeInterface::showMoreButton(int n) {
    currentHost().showMoreButton(n);
}
void NativeInterface::hideMoreButton() {
    currentHost().hideMoreButton();
}

void NativeInterface::OpenShareActivityWithScore(float score) {
    currentHost().OpenShareActivityWithScore(truncatedScore(score));
}

void NativeInterface::OpenURL(const char* url) {
    const std::string text = orEmpty(url);
    engine::log("%s, str : %s", "OpenURL", text.c_str());
    currentHost().OpenURL(text);
}

void NativeInterface::SaveImageToGallery() {
    currentHost().saveImageToLibrary();
}
void NativeInterface::unzipResources(const char* path) {
    currentHost().unzipResources(orEmpty(path));
}
std::string NativeInterface::getCashPath() {
    return currentHost().getCashPath();
}

void NativeInterface::GASetScreen(const char* name) {
    const std::string screen = orEmpty(name);
    currentHost().logScreenView(screen, screen);
}

int NativeInterface::GetLife() {
    return currentIntegerSettings().getInteger(kLifeKey, 0);
}
void NativeInterface::AddLife(int n) {
    addToCounter(kLifeKey, n);
}
void NativeInterface::DeductLife(int n) {
    // n is widened before it is negated because the lowest int, -2147483648, has no positive
    // counterpart in an int. A negative n raises the counter.
    addToCounter(kLifeKey, -static_cast<long long>(n));
}
int NativeInterface::GetCoin() {
    return currentIntegerSettings().getInteger(kCoinKey, 0);
}
void NativeInterface::AddCoin(int n) {
    addToCounter(kCoinKey, n);
}
void NativeInterface::DeductCoin(int n) {
    addToCounter(kCoinKey, -static_cast<long long>(n));
}

void NativeInterface::onImageDownloaded(bool ok) {
    if (ok)
        currentHost().showMessageBox("Image Downloaded...",
                                     "Image has been downloaded to Gallery...");
    else
        currentHost().showMessageBox(
            "", "There is some problem in downloading the Image. Please try after some time.");
}
