#pragma once

#include "qvf_plugin/presets/LibraryLocation.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/ButtonWithSmallArrow.h"
#include "qvf_plugin/xci/controls/PushButton.h"
#include "qvf_plugin/xci/controls/TextButtonWithDropDownArrow.h"

namespace qvf::qvf
{
/** The widget "file_browser": picks one entry (file or folder, hidden ones included) of the folder
    named by the location template "default_folder" and writes its full path to the store value
    bound to "value". A drop-down button shows the chosen entry's name and opens a menu of the
    folder; optional previous/next buttons ("nudge_buttons") step through it without wrapping;
    an optional on/off button ("on_off_button", label "on_off_button_label") switches the bound
    "on", which otherwise shows as an "Off" menu item. "capitalize" shows names in upper case.
    With "allow_add_file" a file drag over the widget is highlighted.

    Built and owned by the widget builder; its menu callback checks that the widget still lives.
    Message thread only. */
class XciFileBrowser : public XmlComponentInterface,
                       public juce::Component,
                       public juce::Button::Listener,
                       public juce::FileDragAndDropTarget
{
public:
    static constexpr const char* typeName = "file_browser";

    /** The store-bound attribute the on/off button switches. */
    static constexpr const char* onAttribute = "on";

    enum MenuIds
    {
        offItem = 1,
        chooseFileItem = 2,
        firstEntryItem = 3
    };

    explicit XciFileBrowser (ObjConfig& config);
    ~XciFileBrowser() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void buttonClicked (juce::Button* button) override;

    /** The folder's entries, afresh: files and folders, hidden ones too, in listing order. */
    juce::Array<juce::File> listFolder() const;

    /** The name an entry is shown under: without extension, upper case with "capitalize". */
    juce::String displayName (const juce::File& entry) const;

    /** The menu of a listing, as the drop-down button opens it. */
    juce::PopupMenu buildFileMenu (const juce::Array<juce::File>& listing) const;

    /** Acts on a menu result against the listing the menu was built from. */
    void menuItemChosen (int result, const juce::Array<juce::File>& listing);

    /** Steps the chosen entry by delta (+1 or -1), stopping at either end. */
    void nudgeFile (int delta);

    /** Inverts the bound "on" and the on/off button's state. */
    void updateOnOffButton();

    TextButtonWithDropDownArrow& getMenuButton() noexcept { return menuButton; }
    ButtonWithSmallArrow& getNextButton() noexcept { return nextButton; }
    ButtonWithSmallArrow& getPrevButton() noexcept { return prevButton; }
    PushButton& getOnOffButton() noexcept { return onOffButton; }
    bool isDragHovering() const noexcept { return dragHover; }
    const juce::String& getFileExtensions() const noexcept { return fileExtensions; }

private:
    juce::var readBound (const juce::String& attribute);
    void valueChanged (const juce::var& value);
    void onChanged (const juce::var& value);
    void showFileMenu();
    static juce::String audioFileWildcards();

    bool allowAddFile = false;
    bool nudgeButtons = false;
    bool onIsBound = false;
    bool showOnOffButton = false;
    bool dragHover = false;
    bool capitalize = false;
    juce::String fileExtensions;
    // The menu and the nudge buttons always list the same folder: one location serves both.
    LibraryLocation folder { juce::String() };
    TextButtonWithDropDownArrow menuButton { "FileBrowser" };
    ButtonWithSmallArrow nextButton { "FileNext", 3 };
    ButtonWithSmallArrow prevButton { "FilePrev", 2 };
    PushButton onOffButton;
    AttributeBinding valueBinding, onBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciFileBrowser)
};
} // namespace qvf::qvf
