/*
 * These tests cover the font holder shared through juce::SharedResourcePointer. Its two faces must
 * be the embedded condensed pair, and bold must measure wider than regular. While any pointer
 * lives, all of them share one holder. Once the last pointer goes, the next one builds a new
 * holder with fresh typefaces.
 */
#include "panowrangler/ui/theme/SharedFonts.h"

#include <gtest/gtest.h>

namespace
{
TEST (SharedFontsTest, bothFacesAreTheEmbeddedCondensedPair)
{
    juce::SharedResourcePointer<SharedFonts> fonts;

    ASSERT_NE (fonts->regular, nullptr);
    ASSERT_NE (fonts->bold, nullptr);
    EXPECT_EQ (fonts->regular->getName(), "DejaVu Sans");
    EXPECT_EQ (fonts->bold->getName(), "DejaVu Sans");
    EXPECT_EQ (fonts->regular->getStyle(), "Condensed");
    EXPECT_EQ (fonts->bold->getStyle(), "Condensed Bold");

    // The condensed face is narrower than JUCE's default sans-serif, and bold is wider than regular.
    const auto regularWidth = fonts->regularFont (14.0f).getStringWidthFloat ("WIDTH");
    // "WIDTH" at 14 points must measure between 20 and 58 units.
    EXPECT_GT (regularWidth, 20.0f);
    EXPECT_LT (regularWidth, 58.0f);
    EXPECT_GT (fonts->boldFont (14.0f).getStringWidthFloat ("WIDTH"), regularWidth);
}

TEST (SharedFontsTest, theLastReleaseFreesTheFacesAndTheNextUserBuildsNewOnes)
{
    juce::Typeface::Ptr firstRegular;

    {
        juce::SharedResourcePointer<SharedFonts> first;
        juce::SharedResourcePointer<SharedFonts> second;
        EXPECT_EQ (&*first, &*second);
        EXPECT_EQ (first.getReferenceCount(), 2);
        // This extra reference outlives the scope, so the face's count can be checked after both
        // pointers are gone.
        firstRegular = first->regular;
    }

    // Only this test's copy keeps the old face alive now.
    EXPECT_EQ (firstRegular->getReferenceCount(), 1);

    juce::SharedResourcePointer<SharedFonts> again;
    EXPECT_EQ (again.getReferenceCount(), 1);
    // This is a different typeface object with the same name, so the holder was rebuilt rather
    // than reused.
    EXPECT_NE (again->regular.get(), firstRegular.get());
    EXPECT_EQ (again->regular->getName(), firstRegular->getName());
}
} // namespace
