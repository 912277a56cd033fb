/*
 * Serves preset-save requests as a chain of steps on the message thread. handleRequest finds the
 * target, saveDialog asks for a name, nameDialogResult checks it, saveNow picks a root and either
 * saves at once or asks about overwriting, and overwriteResult writes the file. The busy flag is
 * set at the start and cleared by finish on each path that ends a request, so a path that skipped
 * finish would block all later requests. The target and both dialogs are members kept between
 * steps, and each new dialog replaces and destroys the previous one.
 */
#include "qvf_plugin/xci/windows/XciPresetSaver.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/interthread/Msg.h"
#include "qvf_plugin/presets/ConfigurationTargetList.h"
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/xci/context/PostErrorNotification.h"
#include "qvf_plugin/xci/dialogs/NameField.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf::qvf
{
namespace
{
constexpr float titleFontHeight = 16.0f;
constexpr float messageFontHeight = 13.0f;
} // namespace

XciPresetSaver::XciPresetSaver (ObjConfig& context)
    : XmlComponentInterface (context),
      messageHandler (*context.routerProxy)
{
    // The message's value, read as a string, is the instance tag of the target to save.
    messageHandler.addHandlerById (MessageIds::savePreset, {}, [this] (const Msg& message)
                                   { handleRequest (message.value.toString()); });
}

XciPresetSaver::~XciPresetSaver() = default;

void XciPresetSaver::configure()
{
    // Hidden on each configure: the widget only serves requests and shows nothing itself.
    setVisible (false);
}

void XciPresetSaver::paint (juce::Graphics& g)
{
    g.fillAll (schemeBackground);
}

void XciPresetSaver::finish()
{
    // Only clears the flag; the dialogs stay alive until a later request replaces them.
    busy = false;
}

void XciPresetSaver::handleRequest (const juce::String& instanceTag)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (busy)
        return;

    busy = true;
    const auto* targets = getConfig().configurationTargets;
    // A missing target list is treated the same as an unknown tag.
    target = targets != nullptr ? targets->findByInstanceTag (instanceTag) : nullptr;

    if (target == nullptr)
    {
        finish();
        QVF_LOG_MESSAGE (LogLevel::serious, unknownTargetMessage, {});
        return;
    }

    // The dialog starts out holding the target's current preset name.
    saveDialog (target->getCurrentMetadata().getName());
}

void XciPresetSaver::saveDialog (const juce::String& name)
{
    // Assigning destroys any earlier name dialog. The new dialog has no parent when no editor was
    // found from this component.
    nameDialog = makeNameDialog (nameDialogTitle, nameDialogMessage, this, name);

    if (nameDialog->getParentComponent() == nullptr)
    {
        // Without an editor nobody could ever answer: end the request instead of blocking saves.
        finish();
        QVF_LOG_MESSAGE (LogLevel::error, noEditorMessage, {});
        return;
    }

    // The callback is set only once the dialog is showing, and it captures this, which owns the
    // dialog.
    nameDialog->onButton = [this] (int buttonIndex)
    { nameDialogResult (buttonIndex); };
}

void XciPresetSaver::nameDialogResult (int buttonIndex)
{
    // Any index other than 0, such as Cancel or Escape, ends the request without saving.
    if (buttonIndex != 0)
    {
        finish();
        return;
    }

    // With no dialog, or an extra component that is not a text editor, the name is empty.
    auto* editor = nameDialog != nullptr ? getNameEditor (*nameDialog) : nullptr;
    // Spaces around a name would save a second preset that looks the same as the first, and a
    // name of spaces only one that shows as nothing.
    const auto name = editor != nullptr ? editor->getText().trim() : juce::String();

    if (! isAcceptableName (name))
    {
        // A rejected name is reported to the user and ends the request; the dialog is not offered
        // again.
        postErrorNotification (*getConfig().routerProxy, badNameMessage);
        finish();
        return;
    }

    saveNow (name);
}

// Only the part after the last "/" is held to the allowed characters, and with no "/" that part is
// the whole name. So "My Preset_2" passes this test and "a.b" fails it on the dot.
bool XciPresetSaver::isAcceptableName (const juce::String& name)
{
    // The library's own check first: the same rules as for every other name it is given.
    return LibraryDiskFile::checkName (name).isEmpty()
           && name.fromLastOccurrenceOf ("/", false, false).containsOnly (allowedNameCharacters);
}

void XciPresetSaver::saveNow (const juce::String& name)
{
    // saveNow is public and may be reached directly; without a target the request simply ends.
    if (target == nullptr)
    {
        finish();
        return;
    }

    // A library folder deleted while the plug-in ran is made again, as at start.
    target->recreateMissingRoots();

    // The first root that exists and is writable wins. With roots that are missing, read-only and
    // writable in that order, the third is chosen.
    LibraryFile::List roots;
    target->getLibrary()->getSubFolders (roots);
    LibraryFile::Ptr root;

    // A root whose folder is missing is no place to save, writable parent or not.
    for (auto* candidate : roots)
    {
        if (candidate->exists() && ! candidate->isReadOnly())
        {
            root = candidate;
            break;
        }
    }

    // If no root is usable, or the root gives no child for the name, the request ends with a log
    // entry.
    const auto file = root != nullptr ? root->getChild (name) : nullptr;

    if (file == nullptr)
    {
        QVF_LOG_MESSAGE (LogLevel::error, noLocationMessage, {});
        finish();
        return;
    }

    // The existence check is made with the target's preset extension added. A name that is new
    // saves at once, as if Yes had been answered.
    if (! target->withPresetExtension (file)->exists())
    {
        overwriteResult (0, file);
        return;
    }

    // Yes is index 0, and No also answers to Escape.
    overwriteDialog = std::make_unique<GenericDialog>();
    overwriteDialog->addButton ("Yes");
    overwriteDialog->addButton ("No", juce::KeyPress (juce::KeyPress::escapeKey));

    // Attaching fails when no editor is found from this component, and the request then ends.
    if (! overwriteDialog->attachToEditor (this))
    {
        finish();
        QVF_LOG_MESSAGE (LogLevel::error, noEditorMessage, {});
        return;
    }

    showDialog (*overwriteDialog, overwriteTitle, overwriteMessage);
    // The lambda holds its own copy of the file pointer until the answer comes.
    overwriteDialog->onButton = [this, file] (int buttonIndex)
    { overwriteResult (buttonIndex, file); };
}

void XciPresetSaver::overwriteResult (int buttonIndex, const LibraryFile::Ptr& file)
{
    // Only Yes with a target writes the file. A failed save reaches the user through notify/error
    // with the save's own message.
    if (buttonIndex == 0 && target != nullptr)
    {
        const auto saved = target->saveToFile (file);

        if (saved.failed())
            postErrorNotification (*getConfig().routerProxy, saved.getErrorMessage());
    }

    finish();
}

std::unique_ptr<GenericDialog> XciPresetSaver::makeNameDialog (const juce::String& title, const juce::String& message,
                                                               juce::Component* start, const juce::String& name)
{
    auto dialog = std::make_unique<GenericDialog>();
    auto editor = std::make_unique<NameField>();

    // Select-all on focus lets typing replace the offered name. Return and Escape are left
    // unconsumed so they reach the Ok and Cancel buttons bound to them.
    editor->setSelectAllWhenFocused (true);
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setColour (juce::TextEditor::outlineColourId, dialog->findColour (juce::ComboBox::outlineColourId));
    editor->setFont (dialog->getLookAndFeel().getAlertWindowMessageFont());
    editor->setText (name, true);
    editor->setCaretPosition (name.length());
    editor->setExplicitFocusOrder (1);
    dialog->extraComponent = std::move (editor);
    dialog->layoutItems();
    // After the move the editor is reached through the dialog, which owns it. Input is limited to
    // 64 characters, all taken from allowedNameCharacters.
    getNameEditor (*dialog)->setInputRestrictions (maximumNameLength, allowedNameCharacters);

    dialog->addButton ("Ok", juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", juce::KeyPress (juce::KeyPress::escapeKey));
    // The result of attaching is not checked here; saveDialog tests the dialog's parent instead.
    dialog->attachToEditor (start);
    showDialog (*dialog, title, message);
    return dialog;
}

void XciPresetSaver::showDialog (GenericDialog& dialog, const juce::String& title, const juce::String& message)
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
    // The title is bold at height 16, followed by an empty line and then the message at 13. All of
    // it is wrapped by word in the bright text colour.
    text.append (title, juce::Font (titleFontHeight).boldened());
    text.append ("\n\n" + message, juce::Font (messageFontHeight));
    text.setColour (schemeTextBright);
    dialog.setText (text);
}

juce::TextEditor* XciPresetSaver::getNameEditor (GenericDialog& dialog)
{
    // Null when the dialog has no extra component, or when that component is not a text editor.
    return dynamic_cast<juce::TextEditor*> (dialog.extraComponent.get());
}
} // namespace qvf::qvf
