/*
 * Builds a file picker over one folder and keeps the chosen path in the store. configure decides
 * which of the optional nudge and on/off buttons become children and where the folder is, and
 * resized lays them out around the drop-down button. Every menu or nudge lists the folder again
 * through listFolder. Choices are written back with setBoundValue. Changes to the bound "value"
 * and "on" come back through valueChanged and onChanged, which set the button texts and states.
 * Drag hover only tints the widget.
 */
#include "qvf_plugin/xci/widgets/XciFileBrowser.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace qvf::qvf
{
namespace
{
// Attribute names and texts that are used only in this file.
const juce::String nudgeButtonsAttribute ("nudge_buttons");
const juce::String allowAddFileAttribute ("allow_add_file");
const juce::String defaultFolderAttribute ("default_folder");
const juce::String fileExtensionsAttribute ("file_extensions");
const juce::String onOffButtonAttribute ("on_off_button");
const juce::String onOffButtonLabelAttribute ("on_off_button_label");
const juce::String capitalizeAttribute ("capitalize");
const juce::String defaultOnOffLabel ("ON");
const juce::String offText ("Off");
} // namespace

XciFileBrowser::XciFileBrowser (ObjConfig& context)
    : XmlComponentInterface (context)
{
    // Only the menu button is always a child; configure adds or removes the others on each run.
    addAndMakeVisible (menuButton);

    menuButton.addListener (this);
    nextButton.addListener (this);
    prevButton.addListener (this);
    onOffButton.addListener (this);

    definition.declareAttribute (nudgeButtonsAttribute, false, "Display increment / decrement buttons");
    definition.declareAttribute (allowAddFileAttribute, false, "Allow the user to specify files as well as choose from predefined list");
    definition.declareAttribute (defaultFolderAttribute, {}, "Where to look for the menu item files");
    definition.declareAttribute (fileExtensionsAttribute, {}, "List of ; separated file extensions. Leaving null will use the default audio file extension list.");

    valueBinding = definition.bindAttribute (valueAttribute, [this] (const juce::var& v)
                                             { valueChanged (v); });
    onBinding = definition.bindAttribute (onAttribute, [this] (const juce::var& v)
                                          { onChanged (v); });
}

XciFileBrowser::~XciFileBrowser()
{
    onOffButton.removeListener (this);
    prevButton.removeListener (this);
    nextButton.removeListener (this);
    menuButton.removeListener (this);
}

juce::String XciFileBrowser::audioFileWildcards()
{
    // Built once, on the first call, from the basic formats that AudioFormatManager registers;
    // later calls return the same string.
    static const juce::String wildcards = []
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return formats.getWildcardForAllFormats();
    }();

    return wildcards;
}

void XciFileBrowser::configure()
{
    nudgeButtons = (bool) definition.getAttribute (nudgeButtonsAttribute);

    // Adding or removing the nudge buttons on every run lets a later configure switch them on or
    // off.
    if (nudgeButtons)
    {
        addAndMakeVisible (prevButton);
        prevButton.frame = false;
        addAndMakeVisible (nextButton);
        nextButton.frame = false;
    }
    else
    {
        removeChildComponent (&prevButton);
        removeChildComponent (&nextButton);
    }

    juce::Value on;
    // onIsBound records whether "on" is bound at all; it decides whether the menu offers an "Off"
    // item.
    onIsBound = definition.getBoundValue (onAttribute, on);
    showOnOffButton = (bool) definition.getAttribute (onOffButtonAttribute);
    capitalize = (bool) definition.getAttribute (capitalizeAttribute);

    if (showOnOffButton)
    {
        addAndMakeVisible (onOffButton);
        const auto label = definition.getAttribute (onOffButtonLabelAttribute);
        // A void label gives "ON"; any other value, an empty string included, is used as written.
        onOffButton.setButtonText (label.isVoid() ? defaultOnOffLabel : label.toString());
    }
    else
    {
        removeChildComponent (&onOffButton);
    }

    onOffButton.style.ledStyle = PushButton::ovalLed;
    onOffButton.resized();

    allowAddFile = (bool) definition.getAttribute (allowAddFileAttribute);

    // The folder is a location template; listFolder expands it on each use.
    folder = LibraryLocation (definition.getAttribute (defaultFolderAttribute).toString());

    fileExtensions = definition.getAttribute (fileExtensionsAttribute).toString();

    // fileExtensions is stored and returned by getFileExtensions; when empty it falls back to the
    // audio wildcards.
    if (fileExtensions.isEmpty())
        fileExtensions = audioFileWildcards();

    resized();
}

void XciFileBrowser::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    juce::Rectangle<int> area (0, 0, w, h);

    if (showOnOffButton)
    {
        // The on/off button is the label's width at 12 points plus 28, and the rest starts 2 px
        // further right and is inset 2 px top and bottom. A 20 px label gives a 48 px button, with
        // the rest at x 50 and height h - 4.
        const auto t = (int) std::ceil (juce::Font (12.0f).getStringWidthFloat (onOffButton.getButtonText()));
        onOffButton.setBounds (0, 0, juce::jmax (t + 28, 0), h);
        area = { t + 30, 2, juce::jmax (w - (t + 30), 0), juce::jmax (h - 4, 0) };
    }

    auto width = area.getWidth();
    const auto side = area.getHeight();

    // Each nudge button is a square as tall as the area, with a 2 px gap. For w 200 and h 24
    // without on/off: next at x 176, prev at x 150, and the menu gets 148 px.
    if (nudgeButtons)
    {
        nextButton.setBounds (area.getX() + width - side, area.getY(), side, side);
        width = juce::jmax (width - (side + 2), 0);
        prevButton.setBounds (area.getX() + width - side, area.getY(), side, side);
        width = juce::jmax (width - (side + 2), 0);
    }

    menuButton.setBounds (area.getX(), area.getY(), width, side);
}

void XciFileBrowser::paintOverChildren (juce::Graphics& g)
{
    // The accent at alpha 0x33 is drawn over the children, so it tints the buttons too.
    if (dragHover)
        g.fillAll (schemeAccent.withAlpha ((juce::uint8) 0x33));
}

bool XciFileBrowser::isInterestedInFileDrag (const juce::StringArray&)
{
    // Without allow_add_file, JUCE sends no drag enter or exit, so the tint never shows.
    return allowAddFile;
}

void XciFileBrowser::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void XciFileBrowser::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void XciFileBrowser::filesDropped (const juce::StringArray&, int, int)
{
    // A drop ends the drag as an exit would; the dropped files themselves are not taken.
    dragHover = false;
    repaint();
}

void XciFileBrowser::buttonClicked (juce::Button* button)
{
    // Each button is told apart by its address, since all four report to this one listener.
    if (button == &menuButton)
        showFileMenu();
    else if (button == &onOffButton)
        updateOnOffButton();
    else if (button == &nextButton)
        nudgeFile (1);
    else if (button == &prevButton)
        nudgeFile (-1);
}

juce::Array<juce::File> XciFileBrowser::listFolder() const
{
    const auto path = folder.expand();

    // An empty or relative expanded path, or one that is not a directory, gives an empty listing
    // rather than a search from the working directory.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File directory (path);

    if (! directory.isDirectory())
        return {};

    return directory.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
}

juce::String XciFileBrowser::displayName (const juce::File& entry) const
{
    const auto name = entry.getFileNameWithoutExtension();
    return capitalize ? name.toUpperCase() : name;
}

juce::PopupMenu XciFileBrowser::buildFileMenu (const juce::Array<juce::File>& listing) const
{
    juce::PopupMenu menu;

    // The "Off" item stands in for the on/off button, so it is only offered when "on" is bound and
    // the button is hidden.
    if (onIsBound && ! showOnOffButton)
        menu.addItem (offItem, offText);

    if (allowAddFile)
    {
        menu.addItem (chooseFileItem, "Choose File...");
        menu.addSeparator();
    }

    // Entry i gets the id firstEntryItem + i, so the third entry (i = 2) has the id 5.
    for (int i = 0; i < listing.size(); ++i)
        menu.addItem (firstEntryItem + i, displayName (listing.getReference (i)));

    return menu;
}

void XciFileBrowser::showFileMenu()
{
    auto listing = listFolder();
    // The listing is captured by value, so the result maps to the entries the menu showed even if
    // the folder changes while it is open. SafePointer skips the callback if the widget was
    // deleted first.
    juce::Component::SafePointer<XciFileBrowser> safeThis (this);

    buildFileMenu (listing).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                           [safeThis, listing] (int result)
                                           {
                                               if (safeThis != nullptr)
                                                   safeThis->menuItemChosen (result, listing);
                                           });
}

void XciFileBrowser::menuItemChosen (int result, const juce::Array<juce::File>& listing)
{
    if (result == offItem)
    {
        definition.setBoundValue (onAttribute, false);
        return;
    }

    // 0 from a dismissed menu and the other ids below firstEntryItem change nothing here.
    if (result < firstEntryItem)
        return;

    const auto index = result - firstEntryItem;
    // The result 5 gives index 2. An index outside the listing writes an empty path.
    definition.setBoundValue (valueAttribute, juce::isPositiveAndBelow (index, listing.size()) ? listing[index].getFullPathName()
                                                                                               : juce::String());

    // Choosing an entry also switches a bound "on" back on, so a pick made while off takes effect.
    if (onIsBound && ! (bool) readBound (onAttribute))
        definition.setBoundValue (onAttribute, true);
}

void XciFileBrowser::nudgeFile (int delta)
{
    const auto listing = listFolder();
    const auto current = readBound (valueAttribute).toString();

    for (int i = 0; i < listing.size(); ++i)
    {
        // The current entry is found by its full path; when no entry matches, the first entry is
        // chosen below.
        if (listing.getReference (i).getFullPathName() != current)
            continue;

        const auto j = i + delta;

        // Stepping back from the first entry rewrites the first entry. Stepping past the last
        // writes nothing, so there is no wrap-around.
        if (j == -1)
            definition.setBoundValue (valueAttribute, listing.getFirst().getFullPathName());
        else if (juce::isPositiveAndBelow (j, listing.size()))
            definition.setBoundValue (valueAttribute, listing.getReference (j).getFullPathName());

        return;
    }

    if (! listing.isEmpty())
        definition.setBoundValue (valueAttribute, listing.getFirst().getFullPathName());
}

void XciFileBrowser::updateOnOffButton()
{
    // The new state comes from the store rather than from the button. An unbound "on" reads as
    // false, so the button turns on.
    const auto inverse = ! (bool) readBound (onAttribute);
    onOffButton.setToggleState (inverse, juce::dontSendNotification);
    definition.setBoundValue (onAttribute, inverse);
}

juce::var XciFileBrowser::readBound (const juce::String& attribute)
{
    juce::Value value;
    // Void when the attribute is unbound.
    return definition.getBoundValue (attribute, value) ? value.getValue() : juce::var();
}

void XciFileBrowser::valueChanged (const juce::var& value)
{
    // A value that is not an absolute path shows the name of a default-constructed File.
    menuButton.setButtonText (displayName (juce::File::isAbsolutePath (value.toString()) ? juce::File (value.toString())
                                                                                         : juce::File()));
}

void XciFileBrowser::onChanged (const juce::var& value)
{
    const auto on = (bool) value;

    // With the on/off button shown, only that button follows "on" and the menu text is left alone.
    if (showOnOffButton)
    {
        onOffButton.setToggleState (on, juce::dontSendNotification);
        return;
    }

    if (on)
    {
        const auto path = readBound (valueAttribute).toString();
        // Turning on restores the chosen entry's name, which "Off" had replaced.
        menuButton.setButtonText (juce::File::isAbsolutePath (path) ? displayName (juce::File (path)) : juce::String());
    }
    else
    {
        menuButton.setButtonText (offText);
    }
}
} // namespace qvf::qvf
