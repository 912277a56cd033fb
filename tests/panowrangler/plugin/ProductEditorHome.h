#pragma once

#include "support/ScopedTemporaryHome.h"

namespace qvf::test
{
/** A temporary home whose settings already answer the crash-report question (no reports) and
    the tour (finished), so nothing covers a product editor opened in it. Message thread. */
class ProductEditorHome : public ScopedTemporaryHome
{
public:
    ProductEditorHome()
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<config send_crash_reports=\"0\" RunTourOnOpen=\"2\"/>\n");
    }

    /** The product's per-user data folder. */
    juce::File productDataFolder() const
    {
        return getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone");
    }

    /** The product's settings file, shared by every instance in the process. */
    juce::File settingsFile() const
    {
        return productDataFolder().getChildFile ("settings.dat");
    }

    /** Where the user's presets go: the user library's preset folder in the data folder. */
    juce::File userPresetsFolder() const
    {
        return productDataFolder().getChildFile ("Library/Presets/main");
    }
};
} // namespace qvf::test
