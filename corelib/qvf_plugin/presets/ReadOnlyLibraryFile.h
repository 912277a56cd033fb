#pragma once

#include "qvf_plugin/presets/LibraryFile.h"

namespace qvf
{
/** The kind of library node that refuses every change. It adds no operation of its own; its
    kinds answer every writing operation with a failure. Message thread only. */
class ReadOnlyLibraryFile : public LibraryFile
{
public:
    using LibraryFile::LibraryFile;
};
} // namespace qvf
