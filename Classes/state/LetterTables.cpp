// The values of the per-letter tables. The clip lengths must match the supplied letter clips,
// and the word-clip choices the supplied pictures.
#include "state/LetterTables.h"

// clang-format off
const float kLetterClipSeconds[kLetterTableSize] = {
    0.0f,
//  A      B      C      D      E      F      G      H      I      J      K      L      M
    0.82f, 0.89f, 0.62f, 0.89f, 0.84f, 0.79f, 0.84f, 0.91f, 0.86f, 0.96f, 0.91f, 0.84f, 0.82f,
//  N      O      P      Q      R      S      T      U      V      W      X      Y      Z
    0.82f, 0.82f, 0.82f, 0.91f, 0.84f, 0.91f, 0.84f, 0.94f, 0.84f, 0.96f, 0.94f, 0.96f, 0.89f,
    0.0f, 0.0f, 0.0f};

//                                                  A  B  C  D  E  F  G  H  I  J  K  L  M
//                                                  N  O  P  Q  R  S  T  U  V  W  X  Y  Z
const int kEndPanelWordClip[kLetterTableSize] = {0, 4, 3, 5, 1, 3, 4, 3, 1, 4, 3, 2, 3, 4,
                                                    2, 1, 1, 1, 1, 3, 5, 3, 3, 5, 5, 2, 1, 0, 0, 0};
const int arrSound[kLetterTableSize] =          {0, 5, 1, 4, 1, 4, 4, 3, 3, 4, 2, 4, 3, 2,
                                                    2, 3, 1, 3, 4, 5, 4, 1, 4, 5, 2, 2, 1, 0, 0, 0};
const int Sound[kLetterTableSize] =             {0, 5, 5, 1, 5, 1, 4, 4, 5, 5, 2, 2, 5, 5,
                                                    2, 3, 4, 3, 2, 1, 5, 4, 1, 3, 5, 2, 1, 0, 0, 0};

// Written from the kit's word list (tools/assetkit/words.txt), whose tests hold the two equal.
const char* const kAlsoNamedWith[kLetterTableSize][kWordsPerLetter + 1] = {
    {},
    /* A */ {"", "", "", "", "", ""},
    /* B */ {"", "F", "", "", "", ""},
    /* C */ {"", "", "", "", "", "B"},
    /* D */ {"", "", "", "", "", ""},
    /* E */ {"", "", "", "", "LM", "A"},
    /* F */ {"", "", "", "", "", "B"},
    /* G */ {"", "", "", "BP", "", "BD"},
    /* H */ {"", "", "", "P", "", ""},
    /* I */ {"", "", "BL", "B", "L", "S"},
    /* J */ {"", "", "", "PT", "BD", "G"},
    /* K */ {"", "", "B", "", "", ""},
    /* L */ {"", "", "CS", "", "", ""},
    /* M */ {"", "", "", "G", "", ""},
    /* N */ {"", "E", "G", "", "BS", "B"},
    /* O */ {"", "", "B", "", "", "T"},
    /* P */ {"", "", "", "", "B", ""},
    /* Q */ {"", "P", "S", "D", "", "M"},
    /* R */ {"", "B", "", "F", "", "S"},
    /* S */ {"", "", "", "", "", ""},
    /* T */ {"", "", "", "", "", ""},
    /* U */ {"", "", "H", "A", "FS", "FS"},
    /* V */ {"", "B", "", "M", "", "B"},
    /* W */ {"", "", "", "C", "", ""},
    /* X */ {"", "CT", "", "F", "C", ""},
    /* Y */ {"", "", "F", "W", "BC", "F"},
    /* Z */ {"", "H", "N", "F", "L", "C"},
    {}, {}, {}};
// clang-format on

const float sounddur[kCarIntroTableSize] = {0.0f, 2.04f, 2.45f, 0.0f, 0.0f};

const float (&SoundDur)[kLetterTableSize] = kLetterClipSeconds;
const float (&SoundDur3)[kLetterTableSize] = kLetterClipSeconds;
const float (&SoundDur1)[kLetterTableSize] = kLetterClipSeconds;
const int (&arr)[kLetterTableSize] = kEndPanelWordClip;
const float (&soundAlpha)[kLetterTableSize] = kLetterClipSeconds;
const int (&arr1)[kLetterTableSize] = kEndPanelWordClip;
const float (&SoundDurAlpha)[kLetterTableSize] = kLetterClipSeconds;

bool mayBeNamedWith(int n, int k, int initial) {
    if (n < 1 || n > 26 || k < 1 || k > kWordsPerLetter || initial < 1 || initial > 26)
        return false;
    if (initial == n)
        return true;
    for (const char* c = kAlsoNamedWith[n][k]; *c; ++c)
        if (*c - 'A' + 1 == initial)
            return true;
    return false;
}
