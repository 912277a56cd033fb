#pragma once

#include "qvf_plugin/presets/LibraryFile.h"
#include "qvf_plugin/xci/dialogs/GenericDialog.h"
#include "qvf_plugin/xci/windows/manager/PendingOperation.h"

#include <memory>

namespace qvf
{
/** Moves (a drag inside the manager) or copies (files dropped from the desktop) library nodes into
    a folder, the last source first. A node dragged out of a read-only place (the factory
    library) cannot leave it, so it is copied instead, as a file manager copies out of a
    read-only place: a preset, or a folder with its presets and sub-folders (LibraryFile::copyTo).
    Where a node of the same name is there already it asks what to do: abort, replace, replace
    all, skip or skip all; every answer runs the operation on. A folder copied onto a folder
    goes into it on replace: its presets replace those of the same names, and the rest there
    stays. What cannot be done at all is refused before the question is asked. The first failure
    or refusal ends the operation with an error; what was done before stays done. A node that a
    move cannot bring into the folder, as it lies there already or the folder is the node or lies
    inside it (a drag given up where it started), is passed over without a word.

    Started by a drop: construct, setSources, run, then hand it to the view. Message thread only.
*/
class XciConfigurationManagerView::MoveToDestination : public PendingOperation
{
public:
    /** What to do at the next name clash; the overwrite dialog's buttons come in this order. */
    enum Action
    {
        abort = 0,
        replace = 1,
        replaceAll = 2,
        skip = 3,
        skipAll = 4,
        ask = 5
    };

    static constexpr const char* noDestinationMessage = "Error with destination.";
    /** "%s" stands for the folder's name; the sentence naming the read-only place follows. */
    static constexpr const char* readOnlyDestinationMessage = "Nothing can be moved or copied into \"%s\".";
    static constexpr const char* failedMessage = "Could not move or copy file. (%s)";
    static constexpr const char* missingNodeMessage = "Move or copy failed.";
    static constexpr const char* sameFileMessage = "Source and destination are the same file.";
    static constexpr const char* overwriteQuestion = "A file with the same name was found in the target location. What do you want to do?";
    /** The question where a folder copied out of a read-only place meets a folder of its name. */
    static constexpr const char* mergeQuestion = "A folder with the same name was found in the target location. Replace copies "
                                                 "the presets of this one into it, over those of the same names; the others "
                                                 "there stay. What do you want to do?";
    static constexpr const char* noEditorMessage = "The overwrite question could not be shown: no editor was found.";

    /** Refuses a missing destination (logged) or a read-only one (reported, naming the read-only
        place): the operation then does nothing but end. */
    MoveToDestination (View* view, const LibraryFile::Ptr& destination, bool copy);
    ~MoveToDestination() override;

    /** Whether a move would bring the node into the folder: not when the node lies in it
        already, nor when the folder is the node or lies inside it. */
    static bool movesInto (const LibraryFile::Ptr& node, const LibraryFile::Ptr& folder);

    /** Whether a drag copies the node rather than moving it: it lies in a read-only place, which
        nothing can leave. */
    static bool copiesOut (const LibraryFile& node) { return node.isReadOnly(); }

    /** The nodes to move or copy, replacing any given before. */
    void setSources (const LibraryFile::List& nodes) { sources = nodes; }

    /** Moves or copies as far as it can without asking. */
    void run();

    /** Asks what to do about the clash, over the editor found from the view: the question fits a
        folder copied onto a folder when merge is set. */
    void displayOverwriteActionDialog (bool merge);

    /** Acts on the overwrite dialog's answer (the index of its button) and runs on. */
    void overwriteAnswer (int buttonIndex);

    int getAction() const noexcept { return action; }
    const LibraryFile::List& getSources() const noexcept { return sources; }
    GenericDialog* getDialog() const noexcept { return dialog.get(); }

private:
    /** Empty when the source may become the target; else why not, known before any question. */
    juce::String check (const LibraryFile::Ptr& source, const LibraryFile::Ptr& targetNode) const;
    juce::Result carryOut (const LibraryFile::Ptr& source, const LibraryFile::Ptr& targetNode);

    int action = ask;
    LibraryFile::List sources;
    bool copy;
    LibraryFile::Ptr destination;
    std::unique_ptr<GenericDialog> dialog;

    JUCE_DECLARE_NON_COPYABLE (MoveToDestination)
};
} // namespace qvf
