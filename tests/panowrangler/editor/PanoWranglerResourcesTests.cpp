/*
 * Registers the product's embedded resources and walks their table, checking that the framework
 * lookup returns each entry's own data and size by exact name, that the PNG entries decode to nine
 * pictures of the listed sizes and that two entries are typefaces. It ends by showing that a name
 * whose hash collides with a real one finds nothing.
 */
#include "editor/PanoWranglerResources.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (PanoWranglerResourcesTest, theTypefacesAndNinePicturesAreFoundByTheirExactNameThroughTheFrameworkTable)
{
    registerPanoWranglerResources();

    std::vector<std::pair<int, int>> pictureSizes;
    int typefaces = 0;

    for (const auto& entry : getPanoWranglerResources())
    {
        SCOPED_TRACE (entry.name);
        const auto found = qvf::getEmbeddedResource (entry.name);
        ASSERT_EQ (found.data, entry.data);
        ASSERT_EQ (found.size, entry.size);

        if (entry.name.endsWith ("_ttf"))
            ++typefaces;

        if (entry.name.endsWith ("_png"))
        {
            const auto picture = qvf::decodeEmbeddedImage (found);
            ASSERT_TRUE (picture.isValid());
            pictureSizes.emplace_back (picture.getWidth(), picture.getHeight());
        }
    }

    // Sorting makes the check independent of table order; repeated sizes such as 127 by 58 must
    // appear twice.
    std::sort (pictureSizes.begin(), pictureSizes.end());
    const std::vector<std::pair<int, int>> expected { { 111, 58 }, { 127, 58 }, { 127, 58 }, { 145, 58 }, { 167, 27 }, { 172, 47 }, { 172, 47 }, { 781, 332 }, { 960, 374 } };
    EXPECT_EQ (pictureSizes, expected);
    EXPECT_EQ (typefaces, 2);

    // "cM" hashes as "bl": the colliding name finds nothing instead of the blue picture.
    const juce::String real ("switch_square_blue_png"), colliding ("switch_square_cMue_png");
    // The final two checks mean something only if the hashes really collide, so this stops the
    // test otherwise.
    ASSERT_EQ (qvf::hashEmbeddedResourceName (colliding), qvf::hashEmbeddedResourceName (real));
    EXPECT_FALSE (qvf::getEmbeddedResource (real).isEmpty());
    EXPECT_TRUE (qvf::getEmbeddedResource (colliding).isEmpty());
}
