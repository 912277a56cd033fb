/*
 * Lets Escape pass to the dialog unhandled.
 */
#include "qvf_plugin/xci/dialogs/NameField.h"

namespace qvf
{
bool NameField::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the text and selection untouched.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    return juce::TextEditor::keyPressed (key);
}
} // namespace qvf
