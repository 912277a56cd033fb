// Parameter values that are not finite numbers, in a user preset or in the host's state: they are
// ignored for their parameter, the rest loads, host and store agree, and nothing written later
// holds one.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_core/OutsideXml.h"

#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Not finite, or not a decimal number: no prefix of the text counts.
const char* const nonFiniteTexts[] = { "nan", "NaN dB", "inf", "-1e999", "1e400", "", "0x10", "2.5abc" };

/** A state or preset whose width holds the text and whose rotation holds 0.5. */
juce::String stateWithWidth (const juce::String& width, const juce::String& extra = {})
{
    return "<current><params><0><value value=\"" + width + "\"/></0><1><value value=\"0.5\"/></1></params>" + extra + "</current>";
}

/** Every parameter value the XML holds, as text. */
juce::StringArray storedValueTexts (const juce::String& xmlText)
{
    juce::StringArray values;
    const auto xml = qvf::OutsideXml::parse (xmlText, "a written state");

    if (xml == nullptr)
        return values;

    if (auto* params = xml->getChildByName ("params"))
        for (auto* parameter : params->getChildIterator())
            if (auto* value = parameter->getChildByName ("value"))
                values.add (value->getStringAttribute ("value"));

    return values;
}

void expectOnlyFiniteValues (const juce::StringArray& values)
{
    ASSERT_EQ (values.size(), 3) << values.joinIntoString (", ");

    for (const auto& value : values)
        EXPECT_TRUE (std::isfinite (value.getDoubleValue())) << value;
}

class PanowranglerStoredValueTest : public ::testing::Test
{
protected:
    PanowranglerStoredValueTest()
    {
        processor.setParameter (0, 0.5f); // width 1.5
        EXPECT_TRUE (qvf::test::pumpUntil ([this]
                                           { return storedValue (0) == 1.5; }));
        qvf::test::takePendingErrors();
    }

    double storedValue (int index) { return qvf::PluginParameterDatabase::getParameterValue (processor.store, index).getValue(); }

    void expectWidthKeptAndRotationLoaded()
    {
        EXPECT_FLOAT_EQ (processor.getParameter (0), 0.5f);
        EXPECT_EQ (storedValue (0), 1.5);
        EXPECT_FLOAT_EQ (processor.getParameter (1), 0.75f);
        EXPECT_EQ (storedValue (1), 0.5);

        // Later, as it was right after: the host's values do not come back as anything else.
        qvf::test::pumpMessages (3 * qvf::PluginParameterDatabase::timerIntervalMs);
        EXPECT_EQ (storedValue (0), 1.5);
        EXPECT_FLOAT_EQ (processor.getParameter (0), 0.5f);
    }

    juce::StringArray savedStateValues()
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        return xml != nullptr ? storedValueTexts (xml->toString()) : juce::StringArray();
    }

    qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor processor;
};
} // namespace

TEST_F (PanowranglerStoredValueTest, aPresetWithANonFiniteValueLoadsTheRestAndTheNextSaveIsFinite)
{
    auto& presets = processor.getPresetTarget();
    const auto folder = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto* text : nonFiniteTexts)
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (folder.getChildFile ("Damaged.preset")
                         .replaceWithText (stateWithWidth (text, "<__ident type_tag=\"PanoWrangler Keystone_plugin_presets\" instance_tag=\"plugin_presets\"/>")));

        auto root = presets.getLibrary()->getChild ("main");
        ASSERT_NE (root, nullptr);
        ASSERT_TRUE (presets.loadFile (root->getChild ("Damaged.preset")).wasOk());
        expectWidthKeptAndRotationLoaded();

        ASSERT_TRUE (presets.saveToFile (root->getChild ("Saved.preset")).wasOk());
        expectOnlyFiniteValues (storedValueTexts (folder.getChildFile ("Saved.preset").loadFileAsString()));
        expectOnlyFiniteValues (savedStateValues());

        // Back where the next case starts.
        processor.setParameter (1, 0.5f);
        ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                           { return storedValue (1) == 0.0; }));
    }
}

TEST_F (PanowranglerStoredValueTest, aHostStateWithANonFiniteValueRestoresTheRestAndTheNextSaveIsFinite)
{
    for (const auto* text : nonFiniteTexts)
    {
        SCOPED_TRACE (text);
        const auto xml = juce::parseXML (stateWithWidth (text));
        ASSERT_NE (xml, nullptr);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        expectWidthKeptAndRotationLoaded();
        expectOnlyFiniteValues (savedStateValues());

        processor.setParameter (1, 0.5f);
        ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                           { return storedValue (1) == 0.0; }));
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// A parameter's node is the first of its index under "params": a second of that index, a node no
// parameter names and one of a parameter's name elsewhere are the document's, kept and saved as
// they came whatever they hold. The second's text was written over with the rotation at the load,
// and a preset's save wrote the default over a value that was no number and took away the value
// of a node no parameter names, so that the preset saved was not the one taken.
TEST_F (PanowranglerStoredValueTest, nodesBesideAParametersOwnAreSavedAsTheyCame)
{
    const juce::String text = "<current><params><0><value value=\"1.5\"/></0><1><value value=\"0.5\"/></1>"
                              "<1><value value=\"0a8.0\"/></1><abc><value value=\"x\"/></abc></params>"
                              "<other><1><value value=\"nan\"/></1></other></current>";

    const auto keptAsTheyCame = [] (const juce::XmlElement& saved)
    {
        const auto* params = saved.getChildByName ("params");
        const auto* other = saved.getChildByName ("other");
        ASSERT_NE (params, nullptr);
        ASSERT_NE (other, nullptr);

        juce::StringArray seen;

        for (const auto* parameter : params->getChildIterator())
            seen.add (parameter->getTagName() + "=" + parameter->getChildByName ("value")->getStringAttribute ("value"));

        EXPECT_EQ (seen.joinIntoString (" "), "0=1.5 1=0.5 1=0a8.0 abc=x 2=0.0");
        EXPECT_EQ (other->getChildByName ("1")->getChildByName ("value")->getStringAttribute ("value"), "nan");
    };

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    ASSERT_TRUE (processor.restoreHostState (chunk.getData(), (int) chunk.getSize()));
    EXPECT_FLOAT_EQ (processor.getParameter (1), 0.75f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto savedState = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (savedState, nullptr);
    keptAsTheyCame (*savedState);

    auto& presets = processor.getPresetTarget();
    const auto folder = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main");
    ASSERT_TRUE (folder.createDirectory());
    auto root = presets.getLibrary()->getChild ("main");
    ASSERT_NE (root, nullptr);
    ASSERT_TRUE (presets.saveToFile (root->getChild ("Saved.preset")).wasOk());
    const auto savedPreset = juce::parseXML (folder.getChildFile ("Saved.preset"));
    ASSERT_NE (savedPreset, nullptr);
    keptAsTheyCame (*savedPreset);

    // Loaded again and saved over itself, nothing moves.
    const auto firstSave = folder.getChildFile ("Saved.preset").loadFileAsString();
    ASSERT_TRUE (presets.loadFile (root->getChild ("Saved.preset")).wasOk());
    EXPECT_FLOAT_EQ (processor.getParameter (1), 0.75f);
    ASSERT_TRUE (presets.saveToFile (root->getChild ("Saved.preset")).wasOk());
    EXPECT_EQ (folder.getChildFile ("Saved.preset").loadFileAsString(), firstSave);
}
