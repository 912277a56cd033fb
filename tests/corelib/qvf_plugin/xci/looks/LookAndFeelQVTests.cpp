// The shared look-and-feel: which embedded face each font gets, the framework font, the colour
// scheme and its colour table, and what the last holder's release leaves behind.
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <vector>

namespace
{
using SharedLookAndFeel = juce::SharedResourcePointer<qvf::LookAndFeelQV>;
using SharedResources = juce::SharedResourcePointer<qvf::SharedUiResources>;

/** Keeps the process-wide scheme as it was, whatever a test assigns. */
class ColourSchemeRestorer
{
public:
    // Snapshots the eight scheme entries in the order entries() lists them, so saved[i] always
    // holds the value behind entries()[i].
    ColourSchemeRestorer()
    {
        for (auto* colour : entries())
            saved.push_back (*colour);
    }

    // Writes the snapshot back by index. This relies on entries() returning the same pointers in
    // the same order as at construction, and on saved having one value per entry.
    ~ColourSchemeRestorer()
    {
        const auto targets = entries();

        for (size_t i = 0; i < targets.size(); ++i)
            *targets[i] = saved[i];
    }

private:
    // The process-wide scheme colours, as pointers so they can be both read and written. An entry
    // added here is saved and restored with no other change.
    static std::vector<juce::Colour*> entries()
    {
        return { &qvf::schemeTextBright, &qvf::schemeText, &qvf::schemeBackground, &qvf::schemeYellow,
                 &qvf::schemeAccent, &qvf::schemeBackgroundDark, &qvf::schemeDeepRed, &qvf::schemeGold };
    }

    // Parallel to entries(): same length, same order.
    std::vector<juce::Colour> saved;
};

// The restorer member is built before SetUp and destroyed after each test body. Whatever a test
// assigns to the scheme is therefore undone before the next test runs.
class LookAndFeelQVTest : public ::testing::Test
{
protected:
    // The probe is created and released inside SetUp. A count of 1 proves no other holder exists,
    // and its release leaves each test starting with no instance alive. A failed ASSERT here stops
    // the test before its body runs.
    void SetUp() override
    {
        // The tests below see creation and deletion: nothing else may hold the instance.
        const SharedLookAndFeel probe;
        ASSERT_EQ (probe.getReferenceCount(), 1) << "another holder of the shared look-and-feel is alive";
    }

    ColourSchemeRestorer schemeRestorer;
};

//==============================================================================
TEST_F (LookAndFeelQVTest, fontsChooseTheirFaceByNameAndStyle)
{
    // platform stands for any face that is none of the four embedded ones held by the resources.
    enum class Face
    {
        bold,
        semiBold,
        icon,
        platform
    };

    // One font to resolve, the face it should get, and a description used in every failure
    // message.
    struct Case
    {
        const char* description;
        juce::Font font;
        Face expected;
    };

    // Using the default sans-serif name lets the style string or flags alone decide the face.
    const auto sans = juce::Font::getDefaultSansSerifFontName();
    // Any style containing bold, in any case (Extra Bold too), or the bold flag gives the bold
    // face. Plain, Regular and italic give the semibold face. The name FontAwesome, matched with
    // its exact case, gives the icon face whatever its style. Other spellings of that name, and
    // Open Sans asked for by name, go to the platform.
    const Case cases[] = {
        { "style Bold", juce::Font (sans, "Bold", 12.0f), Face::bold },
        { "style bold in lower case", juce::Font (sans, "bold", 12.0f), Face::bold },
        { "style BOLD in capitals", juce::Font (sans, "BOLD", 12.0f), Face::bold },
        { "longer style Extra Bold", juce::Font (sans, "Extra Bold", 12.0f), Face::bold },
        { "bold flag", juce::Font (12.0f, juce::Font::bold), Face::bold },
        { "bold and italic flags", juce::Font (12.0f, juce::Font::bold | juce::Font::italic), Face::bold },
        { "plain default font", juce::Font (12.0f), Face::semiBold },
        { "style Regular", juce::Font (sans, "Regular", 12.0f), Face::semiBold },
        { "style Italic", juce::Font (sans, "Italic", 12.0f), Face::semiBold },
        { "italic flag", juce::Font (12.0f, juce::Font::italic), Face::semiBold },
        { "FontAwesome", juce::Font ("FontAwesome", 12.0f, juce::Font::plain), Face::icon },
        { "FontAwesome whatever its style", juce::Font ("FontAwesome", "Bold", 12.0f), Face::icon },
        { "fontawesome in lower case", juce::Font ("fontawesome", 12.0f, juce::Font::plain), Face::platform },
        { "FONTAWESOME in capitals", juce::Font ("FONTAWESOME", 12.0f, juce::Font::plain), Face::platform },
        { "Open Sans by its own name", juce::Font ("Open Sans", "Bold", 12.0f), Face::platform },
    };

    SharedLookAndFeel laf;
    const SharedResources resources;
    // The regular face is listed though no case expects it, so a platform case also fails if it
    // lands on the regular embedded face.
    const juce::Typeface* const ours[] = { resources->boldTypeface.get(), resources->semiBoldTypeface.get(),
                                           resources->iconTypeface.get(), resources->regularTypeface.get() };

    for (const auto& c : cases)
    {
        // Resolved through the shared instance. On the first call this is also what takes the
        // resources.
        const auto chosen = laf->getTypefaceForFont (c.font);
        ASSERT_NE (chosen, nullptr) << c.description;

        switch (c.expected)
        {
            case Face::bold: EXPECT_EQ (chosen.get(), resources->boldTypeface.get()) << c.description; break;
            case Face::semiBold: EXPECT_EQ (chosen.get(), resources->semiBoldTypeface.get()) << c.description; break;
            case Face::icon: EXPECT_EQ (chosen.get(), resources->iconTypeface.get()) << c.description; break;
            case Face::platform:
                // The chosen face must not be any of the four embedded pointers.
                EXPECT_EQ (std::find (std::begin (ours), std::end (ours), chosen.get()), std::end (ours))
                    << c.description << " went to an embedded face instead of the platform";
                break;
        }
    }
}

TEST_F (LookAndFeelQVTest, defaultFontIsThePlainSansSerifAtTenAndAHalfPlusTheExtraHeight)
{
    // The height is 10.5 plus the extra, e.g. an extra of 1.5 gives 12.0 and an extra of 12 gives
    // 22.5.
    const std::pair<float, float> cases[] = {
        { 0.0f, 10.5f },
        { 1.0f, 11.5f },
        { 1.5f, 12.0f },
        { 5.0f, 15.5f },
        { 6.0f, 16.5f },
        { 7.0f, 17.5f },
        { 10.0f, 20.5f },
        { 12.0f, 22.5f },
    };

    for (const auto& [extra, height] : cases)
    {
        const auto font = qvf::LookAndFeelQV::getDefaultFont (extra);
        EXPECT_FLOAT_EQ (font.getHeight(), height) << "extra " << extra;
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << "extra " << extra;
        // The default font carries no style flags at all.
        EXPECT_FALSE (font.isBold() || font.isItalic() || font.isUnderlined()) << "extra " << extra;
    }
}

// getDefaultFont is static. It must neither add a lasting reference to a live instance nor leave
// one behind when none was alive.
TEST_F (LookAndFeelQVTest, defaultFontLeavesNoReferenceBehind)
{
    {
        const SharedLookAndFeel held;
        qvf::LookAndFeelQV::getDefaultFont (0.0f);
        EXPECT_EQ (held.getReferenceCount(), 1) << "with a holder alive";
    }

    // Called with no holder. If it had created and kept an instance, the holder made next would
    // see a count above 1.
    qvf::LookAndFeelQV::getDefaultFont (0.0f);
    const SharedLookAndFeel afterwards;
    EXPECT_EQ (afterwards.getReferenceCount(), 1) << "with no holder alive";
}

//==============================================================================
TEST_F (LookAndFeelQVTest, schemeStartsWithTheFrameworkColours)
{
    // Whatever ran before in this process may have assigned the scheme; the framework's own values
    // are what the initialiser writes.
    qvf::initQvfColourScheme();

    // The two computed entries, checked against HSB arithmetic done by hand (saturation and hue
    // kept, each channel rounded): 0xff2e2d2c has brightness 46/255, times 0.7 is 32.2, and with
    // saturation 2/46 the other channels come to 31.5 and 30.8, so 0x20, 0x20, 0x1f; 0xffa08020 has
    // brightness 160/255, times 1.5 is 240 (0xf0), and with saturation 0.8 the others come to 48
    // (0x30) and, three quarters of the way up, 192 (0xc0).
    const std::pair<const juce::Colour*, juce::uint32> cases[] = {
        { &qvf::schemeTextBright, 0xffe0e0e0 },
        { &qvf::schemeText, 0xffc0c0c0 },
        { &qvf::schemeBackground, 0xff2e2d2c },
        { &qvf::schemeYellow, 0xffffff00 },
        { &qvf::schemeAccent, 0xff884c4f },
        { &qvf::schemeBackgroundDark, 0xff20201f },
        { &qvf::schemeDeepRed, 0xff201010 },
        { &qvf::schemeGold, 0xfff0c030 },
    };

    // The index in the message is the entry's position in cases, which follows the order of
    // entries() in the restorer.
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (cases[i].first->getARGB(), cases[i].second) << "scheme entry " << i;
}

// Each follower entry must show its scheme colour both before and after the scheme is changed.
// Each fixed entry must keep the colour it had before the change.
TEST_F (LookAndFeelQVTest, colourTableShowsTheSchemeWhereItFollowsItAndKeepsTheRestWhenItChanges)
{
    qvf::initQvfColourScheme();
    qvf::LookAndFeelQV laf;

    // The entries that show a scheme colour, and which one.
    const std::pair<int, const juce::Colour*> followers[] = {
        { juce::Label::textColourId, &qvf::schemeText },
        { juce::TextButton::textColourOnId, &qvf::schemeTextBright },
        { juce::TextButton::textColourOffId, &qvf::schemeBackgroundDark },
        { juce::AlertWindow::outlineColourId, &qvf::schemeTextBright },
        { juce::AlertWindow::textColourId, &qvf::schemeTextBright },
        { juce::TextEditor::textColourId, &qvf::schemeTextBright },
        { juce::TextEditor::highlightedTextColourId, &qvf::schemeTextBright },
        { juce::TextEditor::focusedOutlineColourId, &qvf::schemeTextBright },
    };

    // The entries the table fixes whatever the scheme holds.
    const int fixed[] = {
        juce::Slider::rotarySliderFillColourId,
        juce::Slider::trackColourId,
        juce::CaretComponent::caretColourId,
        juce::ScrollBar::backgroundColourId,
        juce::ScrollBar::trackColourId,
        juce::ScrollBar::thumbColourId,
        juce::ComboBox::backgroundColourId,
        juce::ComboBox::textColourId,
        juce::PopupMenu::backgroundColourId,
        juce::PopupMenu::textColourId,
        juce::PopupMenu::highlightedBackgroundColourId,
        juce::PopupMenu::highlightedTextColourId,
        juce::PopupMenu::headerTextColourId,
        juce::AlertWindow::backgroundColourId,
        juce::TextEditor::backgroundColourId,
        juce::TextEditor::highlightColourId,
        juce::TextEditor::shadowColourId,
    };

    // Formats a colour id for failure messages.
    const auto hex = [] (int id)
    { return "colour id 0x" + juce::String::toHexString (id); };
    // Parallel to fixed: fixedBefore[i] is the colour of fixed[i] before the scheme changes.
    std::vector<juce::Colour> fixedBefore;

    for (const auto& [id, schemeEntry] : followers)
        EXPECT_EQ (laf.findColour (id), *schemeEntry) << hex (id);

    for (const auto id : fixed)
        fixedBefore.push_back (laf.findColour (id));

    // Every scheme entry a colour of its own that nothing else uses.
    juce::uint32 argb = 0xff010203;
    // argb grows by 0x00101010 before each assignment, so the entries become 0xff111213,
    // 0xff212223 and so on up to 0xff818283. Each is distinct, and none matches a framework value.
    for (auto* entry : { &qvf::schemeTextBright, &qvf::schemeText, &qvf::schemeBackground, &qvf::schemeYellow,
                         &qvf::schemeAccent, &qvf::schemeBackgroundDark, &qvf::schemeDeepRed, &qvf::schemeGold })
        *entry = juce::Colour (argb += 0x00101010);

    // Copies the changed scheme into the colour table. The follower checks below only pass because
    // of this call.
    laf.setColourScheme();

    for (const auto& [id, schemeEntry] : followers)
        EXPECT_EQ (laf.findColour (id), *schemeEntry) << hex (id);

    // Compared by index with the snapshot taken before the change.
    for (size_t i = 0; i < std::size (fixed); ++i)
        EXPECT_EQ (laf.findColour (fixed[i]), fixedBefore[i]) << hex (fixed[i]);
}

// The colour table copies scheme values when it is built. Later assignments to the scheme stay
// invisible until setColourScheme is called.
TEST_F (LookAndFeelQVTest, schemeChangesReachTheColourTableOnlyThroughSetColourScheme)
{
    // Resets the scheme so the values checked before setColourScheme are the framework ones.
    qvf::initQvfColourScheme();
    qvf::LookAndFeelQV laf;

    // The product's override, and an accent change that the fixed menu and editor accents ignore.
    qvf::schemeText = juce::Colour (0xffb2b2b2);
    qvf::schemeTextBright = juce::Colour (0xffe6e6e6);
    qvf::schemeAccent = juce::Colour (0xff123456);

    // Still the framework value, 0xffc0c0c0, although schemeText now holds 0xffb2b2b2.
    EXPECT_EQ (laf.findColour (juce::Label::textColourId).getARGB(), 0xffc0c0c0u);
    EXPECT_EQ (laf.findColour (juce::TextEditor::textColourId).getARGB(), 0xffe0e0e0u);

    // Rereads the scheme; the follower entries take the new text colours.
    laf.setColourScheme();

    EXPECT_EQ (laf.findColour (juce::Label::textColourId).getARGB(), 0xffb2b2b2u);
    EXPECT_EQ (laf.findColour (juce::TextEditor::textColourId).getARGB(), 0xffe6e6e6u);
    // Both accents keep 0xff884c4f, the framework accent, although schemeAccent now holds
    // 0xff123456.
    EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff884c4fu);
    EXPECT_EQ (laf.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff884c4fu);
}

//==============================================================================
TEST_F (LookAndFeelQVTest, lastReleaseDeletesTheInstanceItsResourcesAndTheTooltipWindow)
{
    // Becomes null once the instance is deleted. This lets the test see the deletion without
    // keeping the instance alive.
    juce::WeakReference<juce::LookAndFeel> firstInstance;
    // Nulled when the tooltip window is deleted.
    juce::Component::SafePointer<juce::TooltipWindow> firstTooltip;
    // Holds the bold face past the release so its remaining references can be counted afterwards.
    juce::Typeface::Ptr firstBoldFace;

    {
        const SharedLookAndFeel laf;
        laf->getTypefaceForFont (juce::Font (12.0f)); // takes the resources
        laf->takeEditorRoles();                       // opens the tooltip window, as an editor does
        const SharedResources resources;
        const juce::SharedResourcePointer<juce::TooltipWindow> tooltip;

        // Two means the look plus this local holder.
        EXPECT_EQ (resources.getReferenceCount(), 2) << "the look-and-feel holds the resources";
        EXPECT_EQ (tooltip.getReferenceCount(), 2) << "the look-and-feel holds the tooltip window";

        firstInstance = &laf.get();
        firstTooltip = &tooltip.get();
        firstBoldFace = resources->boldTypeface;
    }

    // All local holders are gone by now, so only the look's own holds could keep these alive.
    EXPECT_EQ (firstInstance.get(), nullptr);
    EXPECT_EQ (firstTooltip.getComponent(), nullptr);
    // A count of 1 means firstBoldFace is the face's only holder.
    EXPECT_EQ (firstBoldFace->getReferenceCount(), 1) << "something besides this test still holds the face";

    // The next reference builds everything anew.
    const SharedLookAndFeel again;
    const SharedResources resourcesAgain;
    EXPECT_EQ (again.getReferenceCount(), 1);
    // firstBoldFace still keeps the old face alive, so its address cannot be reused. A different
    // pointer shows the faces were decoded again.
    EXPECT_NE (resourcesAgain->boldTypeface.get(), firstBoldFace.get());
}

// Decoding the embedded faces makes JUCE read every font file of the system on Linux: a processor
// holds the look without an editor, so the look takes the resources only when it first needs them.
TEST_F (LookAndFeelQVTest, theResourcesAreTakenOnlyWhenTheLookFirstResolvesAFont)
{
    const SharedLookAndFeel laf;

    {
        // A count of 1 means the look holds no resources yet, because it has resolved no font.
        const SharedResources probe;
        EXPECT_EQ (probe.getReferenceCount(), 1) << "the look took the resources before it needed them";
    }

    // The first font the look resolves is what makes it take the resources.
    const auto face = laf->getTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 12.0f));
    const SharedResources resources;
    // Two means the look plus this holder.
    EXPECT_EQ (resources.getReferenceCount(), 2);
    EXPECT_EQ (face.get(), resources->boldTypeface.get());
}

TEST_F (LookAndFeelQVTest, resourcesHeldElsewhereOutliveTheLookAndFeel)
{
    // Stands for another consumer of the resources that outlives the look.
    const SharedResources dialogsHold;
    const auto* resourcesBefore = &dialogsHold.get();

    {
        const SharedLookAndFeel laf;
        laf->getTypefaceForFont (juce::Font (12.0f));
        EXPECT_EQ (dialogsHold.getReferenceCount(), 2);
    }

    // The look's release drops only its own reference. The object held elsewhere is the same one,
    // and its header image is still decoded.
    EXPECT_EQ (dialogsHold.getReferenceCount(), 1);
    EXPECT_EQ (&dialogsHold.get(), resourcesBefore);
    EXPECT_NE (dialogsHold->headerImage.getWidth(), 0);
}

TEST_F (LookAndFeelQVTest, defaultLookAndFeelIsHandedBackBeforeTheSharedInstanceGoes)
{
    juce::Typeface::Ptr embeddedFace;

    {
        const SharedLookAndFeel laf;
        laf->takeEditorRoles(); // as an editor does: JUCE's default, its typeface cache cleared

        // While an editor's roles are taken, JUCE's default look is the shared instance.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), static_cast<juce::LookAndFeel*> (laf));
        // A plain 12-point font resolves through the default look to the embedded semibold face,
        // as in the face-choice test.
        embeddedFace = juce::Font (12.0f).getTypefacePtr();
        const SharedResources resources;
        ASSERT_EQ (embeddedFace.get(), resources->semiBoldTypeface.get()) << "default fonts use the embedded face";
    }

    // After the last release the default look is no longer the shared type. It was handed back
    // while the instance still existed.
    EXPECT_EQ (dynamic_cast<qvf::LookAndFeelQV*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (juce::Font (12.0f).getTypefacePtr().get(), embeddedFace.get()) << "JUCE still resolves to the deleted instance's face";
    // A count of 1 means only this test still holds the face, so JUCE's cache dropped it.
    EXPECT_EQ (embeddedFace->getReferenceCount(), 1) << "JUCE's typeface cache still holds the embedded face";
}

// A host may shut JUCE down (its deleted-at-shutdown objects) while an instance still holds the
// shared look: the holder goes on drawing through it, and its release is the look's end.
TEST (LookAndFeelQVShutdownDeathTest, aHolderThatOutlivesJucesShutdownStillUsesALiveLook)
{
    // The threadsafe style runs the death statement in a fresh run of the test binary rather than
    // a plain fork.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // The child's exit code tells the outcome: 2 if the shutdown deleted the look under its
    // holder, 3 if the look then resolved no face or gave the wrong label colour, 4 if releasing
    // the holder did not delete the look, and 0 otherwise.
    EXPECT_EXIT (
        {
            auto holder = std::make_unique<SharedLookAndFeel>();
            juce::WeakReference<juce::LookAndFeel> look (&holder->get());
            juce::DeletedAtShutdown::deleteAll();

            if (look.get() == nullptr)
            {
                std::fputs ("the look was deleted under its holder", stderr);
                // _Exit skips static destructors and atexit handlers, so the child ends right
                // after deleteAll without further teardown.
                std::_Exit (2);
            }

            const auto face = (*holder)->getTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain));
            const auto colour = (*holder)->findColour (juce::Label::textColourId);

            if (face == nullptr || colour != qvf::schemeText)
                std::_Exit (3);

            holder.reset();
            std::_Exit (look.get() == nullptr ? 0 : 4);
        },
        ::testing::ExitedWithCode (0), "");
}
} // namespace
