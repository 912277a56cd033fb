#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/dialogs/GenericDialog.h"

namespace qvf::qvf
{
/** The invisible widget that saves presets. Message 8000, whose value is a target's instance tag,
    asks for a name in a dialog over the editor, trims white space from both ends, checks it, asks
    before overwriting an existing preset and has the target write the file into its first
    writable root. While one request is being served, others are ignored.

    Problems reach the user as "notify/error" or through the log; nothing is ever written outside
    the chosen root. Built by the widget builder inside the editor. Message thread only.
*/
class XciPresetSaver : public XmlComponentInterface,
                       public juce::Component
{
public:
    static constexpr const char* typeName = "preset_saver";

    static constexpr const char* nameDialogTitle = "Save Preset";
    static constexpr const char* nameDialogMessage = "Enter preset name";
    static constexpr int maximumNameLength = 64;
    static constexpr const char* allowedNameCharacters = "_- ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567890";
    static constexpr const char* badNameMessage = "Invalid characters in name, or name too short.";
    static constexpr const char* noLocationMessage = "no save location found";
    static constexpr const char* unknownTargetMessage = "Serious Error";
    static constexpr const char* noEditorMessage = "The preset dialog could not be shown: no editor was found.";
    static constexpr const char* overwriteTitle = "SAVE";
    static constexpr const char* overwriteMessage = "Overwrite existing preset with this name?";

    explicit XciPresetSaver (ObjConfig& context);
    ~XciPresetSaver() override;

    static XmlComponentInterface* create (ObjConfig& context) { return new XciPresetSaver (context); }

    juce::Component* getComponent() override { return this; }
    void configure() override;
    void paint (juce::Graphics& g) override;

    /** Serves a save request for the target with this instance tag. */
    void handleRequest (const juce::String& instanceTag);

    /** Opens the name dialog showing the name. */
    void saveDialog (const juce::String& name);

    /** Acts on the name dialog's answer: 0 is "Ok", anything else cancels. */
    void nameDialogResult (int buttonIndex);

    /** Picks the place for the name, asks about overwriting, saves. */
    void saveNow (const juce::String& name);

    /** Acts on the overwrite question's answer: 0 is "Yes". */
    void overwriteResult (int buttonIndex, const LibraryFile::Ptr& file);

    /** A name dialog with a one-line editor holding the name, "Ok" (Return) and "Cancel"
        (Escape), shown over the editor found from the component. The caller owns it. */
    static std::unique_ptr<GenericDialog> makeNameDialog (const juce::String& title, const juce::String& message,
                                                          juce::Component* start, const juce::String& name);

    /** Gives the dialog its title (bold) and message. */
    static void showDialog (GenericDialog& dialog, const juce::String& title, const juce::String& message);

    /** The name editor of a name dialog, or null. */
    static juce::TextEditor* getNameEditor (GenericDialog& dialog);

    /** True for a name that may be saved: one the library takes (LibraryDiskFile::checkName),
        whose last part holds only allowed characters. */
    static bool isAcceptableName (const juce::String& name);

    bool isBusy() const noexcept { return busy; }
    GenericDialog* getNameDialog() const noexcept { return nameDialog.get(); }
    GenericDialog* getOverwriteDialog() const noexcept { return overwriteDialog.get(); }

private:
    void finish();

    bool busy = false;
    AutoMessageHandler<MessageRouterProxy> messageHandler;
    std::unique_ptr<GenericDialog> nameDialog;
    std::unique_ptr<GenericDialog> overwriteDialog;
    ConfigurationTarget* target = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciPresetSaver)
};
} // namespace qvf::qvf
