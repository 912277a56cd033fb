/*
 * Keeps parallel lists of option names and values. selectValue picks the first option whose value
 * equals the given one, calls onChange if asked, then selectionChanged; an unmatched value changes
 * nothing.
 */
#include "qvf_plugin/xci/controls/MultiSelectionControl.h"

namespace qvf
{
void MultiSelectionControl::addOption (const juce::String& name, const juce::var& value)
{
    names.add (name);
    values.add (value);
    optionsChanged();
}

void MultiSelectionControl::selectValue (const juce::var& value, bool notify)
{
    for (int i = 0; i < values.size(); ++i)
    {
        if (values.getReference (i).equals (value))
        {
            selectedIndex = i;

            if (notify && onChange)
                onChange (values.getReference (i));

            selectionChanged();
            return;
        }
    }
}
} // namespace qvf
