// Minimal description of the VST2 bank-chunk header ("CcnK" / "FBCh"), the public on-disk layout
// that a VST3 plug-in standing in for a VST2 one reads and writes around its state. Written here
// from the published layout: big-endian 32-bit fields, a 128-byte reserved area, then the opaque
// chunk with its size. JUCE's VST3 wrapper includes this inside its own namespace.
#pragma once

#include <cstdint>

struct fxBank
{
    int32_t chunkMagic;   // "CcnK"
    int32_t byteSize;     // size of the bank from the next field on
    int32_t fxMagic;      // "FBCh" for an opaque chunk
    int32_t version;
    int32_t fxID;         // the plug-in's unique id
    int32_t fxVersion;
    int32_t numPrograms;
    char future[128];

    union
    {
        struct
        {
            int32_t size; // chunk size in bytes
            char chunk[1];
        } data;
    } content;
};

static_assert (sizeof (int32_t) * 7 + 128 + sizeof (int32_t) == 160, "bank header must be 160 bytes");
