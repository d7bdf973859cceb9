// The game's single doorway to the host: each operation calls the current host, a local
// service or the stored settings, and keeps no state of its own. A host method that is missing
// makes the operation do nothing and answer its neutral value.
#pragma once

#include <string>

class NativeInterface final {
public:
    NativeInterface() = delete;

    /// Start-up, before the window exists: readies the review prompt and the local analytics.
    static void setUpServices();
    /// Parents' rate button: asks the review-prompt service for its prompt.
    static void showReviewPrompt(bool askNow);

    /// Opens the host's list of more apps (host "showMoreButton" with 0).
    static void ShowMoreAppsList();
    static void showMoreButton(int n);
    static void hideMoreButton();
    /// Opens the share sheet; the score is truncated toward zero (NaN gives 0, huge values the
    /// nearest 64-bit limit).
    static void OpenShareActivityWithScore(float score);
    /// A null url is passed as empty.
    static void OpenURL(const char* url);
    /// Host saves the current picture; its answer arrives through onImageDownloaded().
    static void SaveImageToGallery();
    static void unzipResources(const char* path);
    /// The host's cache directory; empty when the host gives none.
    static std::string getCashPath();
    /// Notes a screen view with the local analytics (name and class both `name`).
    static void GASetScreen(const char* name);

    /// Counters in the stored settings ("TotaleLife", "TotaleCoin"; 0 when never stored).
    /// Written through at once; not clamped at zero, but saturating at the int limits.
    static int GetLife();
    static void AddLife(int n);
    static void DeductLife(int n);
    static int GetCoin();
    static void AddCoin(int n);
    static void DeductCoin(int n);

    /// The game never goes online.
    static bool isInternetConnected() { return false; }

    // No game services on this platform: these do nothing.
    static void LoginToGameCenter() {}
    static void OpenLeaderboard(const char*) {}
    static void SubmitHighScore(int, const char*) {}
    static void OpenAchievements() {}
    static void UnlockAchievement(const char*) {}
    static void IncrementAchievement(const char*, int) {}
    static void setReviewMassage() {}
    static void ScaleView() {}
    static void setMultiTouch(bool) {}

    /// Main-thread half of the host's "nativeImageDownloaded": tells the child how saving went.
    static void onImageDownloaded(bool ok);
};
