#include "FuzzSupport.h"

#include "qvf_core/SerializedObjects.h"
#include "qvf_core/SystemErrorBuffer.h"

#include <cstdlib>
#include <cstring>

namespace juce
{
// JUCE's own dispatch step (its Linux event loop); modal loops are not compiled in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace qvf::fuzz
{
namespace
{
juce::File& home()
{
    static juce::File folder;
    return folder;
}
} // namespace

void initialise()
{
    // Never shut down: the fuzzer ends the process with exit(), by when JUCE's own statics (the
    // list of objects deleted at shutdown among them) may already be gone.
    static auto* const initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    home() = juce::File::createTempFile ("fuzz-home");
    home().createDirectory();
    ::setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", home().getChildFile ("data").getFullPathName().toRawUTF8(), 1);
}

void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

juce::File homeFile (const juce::String& relativePath)
{
    return home().getChildFile (relativePath);
}

juce::File writeInput (const juce::String& relativePath, const uint8_t* data, size_t size)
{
    auto file = homeFile (relativePath);
    file.getParentDirectory().createDirectory();

    // Written through a stream: JUCE's replaceWithData deletes the file for empty data, where an
    // empty file is an input of its own. (Empty data may come without a buffer.)
    juce::FileOutputStream stream (file);
    stream.setPosition (0);
    stream.truncate();

    if (size > 0)
        stream.write (data, size);

    return file;
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

juce::ValueTree copyWithObjectsWritten (const juce::ValueTree& tree)
{
    auto copy = tree.createCopy();
    serializeObjectsInTree (copy);
    return copy;
}

juce::String takeLoggedErrors()
{
    juce::StringArray messages;

    if (auto* buffer = SystemErrorBuffer::getInstance())
    {
        for (auto entry = buffer->getFirst(); ! entry.isEmpty(); entry = buffer->getFirst())
        {
            buffer->removeEntry (entry);
            messages.add (entry.message);
        }
    }

    return messages.joinIntoString ("\n");
}

size_t mutateDocument (uint8_t* data, size_t size, size_t maxSize, unsigned int seed, DocumentFraming framing)
{
    if (seed % 2 == 0)
        if (const auto mutated = mutateXmlElements (data, size, maxSize, seed / 2, framing); mutated > 0)
            return mutated;

    return LLVMFuzzerMutate (data, size, maxSize);
}

bool toText (const uint8_t* data, size_t size, juce::String& text)
{
    if (size > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return false;

    text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    return true;
}
} // namespace qvf::fuzz
