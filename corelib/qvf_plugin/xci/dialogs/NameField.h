#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The one-line field of a name dialog (save, rename, new folder), which offers a name selected,
    so that a name typed replaces it. Escape is the dialog's: alone it presses the dialog's
    "Cancel", with Shift it is the key that switches the layout designer, which does nothing over
    a dialog. The field leaves its text, its selection and its caret as they are on either, where
    JUCE's field drops the selection on any Escape, and a name typed after Shift+Escape would be
    added to the offered one. Owned by its dialog. Message thread only. */
class NameField : public juce::TextEditor
{
public:
    NameField() = default;

    /** Passes Escape on, with any modifier, untouched; every other key as JUCE's field does. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameField)
};
} // namespace qvf
