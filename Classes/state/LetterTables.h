// Per-letter tables: clip lengths and word-clip choices, indexed by letter number 1 = A … 26 = Z.
// Index 0 and 27..29 hold 0 so that a letter number one past Z still reads safely.
#pragma once

/// Entries in every per-letter table.
inline constexpr int kLetterTableSize = 30;
/// Entries in the car ride's intro table.
inline constexpr int kCarIntroTableSize = 5;

/// Length in seconds of each letter clip "%d_1_Cap.mp3"; the tables below that hold clip
/// lengths all name this one array, since they all time the same clips.
extern const float kLetterClipSeconds[kLetterTableSize];
/// Which of a letter's five word clips "%d_%d_touchlater.mp3" names its end-panel picture
/// "touch_letter_obj_%d.png" (touch the letter and balloon pop share it).
extern const int kEndPanelWordClip[kLetterTableSize];

/// Alphabet pictures: letter clip length in seconds.
extern const float (&SoundDur)[kLetterTableSize];
/// Find the pictures: letter clip length in seconds.
extern const float (&SoundDur3)[kLetterTableSize];
/// Touch the letter: letter clip length in seconds.
extern const float (&SoundDur1)[kLetterTableSize];
/// Touch the letter: word clip (1..5) of the end-panel picture.
extern const int (&arr)[kLetterTableSize];
/// Balloon pop: letter clip length in seconds.
extern const float (&soundAlpha)[kLetterTableSize];
/// Balloon pop: word clip (1..5) of the end-panel picture.
extern const int (&arr1)[kLetterTableSize];
/// Memory cards: word clip (1..5) of the picture on each letter's card.
extern const int arrSound[kLetterTableSize];
/// Jigsaw: word clip (1..5) naming the object in "jigsaw_%d.png".
extern const int Sound[kLetterTableSize];
/// Word pictures per letter, numbered 1 … 5.
inline constexpr int kWordsPerLetter = 5;
/// The capitals (other than its own letter's) that begin another plain name a child may give
/// word picture k of letter n, as the kit's word list names them: "D" for the goose, also a
/// duck. Empty strings past Z.
extern const char* const kAlsoNamedWith[kLetterTableSize][kWordsPerLetter + 1];
/// Whether a child may name word picture k of letter n with a word that begins with letter
/// `initial` (1 … 26): its own letter, or one of kAlsoNamedWith. False out of range.
bool mayBeNamedWith(int n, int k, int initial);
/// Car ride: length in seconds of intro clip 1 or 2 (0 = no intro; 3 and 4 unused).
extern const float sounddur[kCarIntroTableSize];
/// Alphabet letter picker: letter clip length in seconds.
extern const float (&SoundDurAlpha)[kLetterTableSize];
