#pragma once

#include "qvf_plugin/xci/resources/EmbeddedResource.h"

/** Names of the product's entries of the embedded resource table: the texts a definition puts in
    "image_name". The splash screen's artwork is the framework's (qvf::EmbeddedResourceNames). */
namespace PanoWranglerResourceNames
{
/** The regular condensed typeface, TrueType. */
constexpr const char* typefaceRegular = "condensed_regular.ttf";
/** The bold condensed typeface, TrueType. */
constexpr const char* typefaceBold = "condensed_bold.ttf";
/** The maker's logo, gold on transparent, PNG 172 x 47. */
constexpr const char* makerLogo = "maker_logo.png";
/** The publisher's logo, gold on transparent, PNG 172 x 47. */
constexpr const char* publisherLogo = "publisher_logo.png";
/** Panel tab buttons, PNG, the idle tab over the selected one (29 pixels each): 127 x 58. */
constexpr const char* tabBassBypass = "tab_bass_bypass.png";
/** 111 x 58. */
constexpr const char* tabEffect = "tab_effect.png";
/** 145 x 58. */
constexpr const char* tabInputRouting = "tab_input_routing.png";
/** 127 x 58. */
constexpr const char* tabLfo = "tab_lfo.png";
/** The editor's background artwork, PNG 960 x 374. */
constexpr const char* editorBackground = "editor_background.png";
/** The product wordmark, light grey on transparent, PNG 167 x 27. */
constexpr const char* wordmark = "product_wordmark.png";
} // namespace PanoWranglerResourceNames

/** The product's entries of the embedded resource table: its two typefaces and its pictures,
    under the names above. */
qvf::EmbeddedResourceTable getPanoWranglerResources();

/** Adds the product's entries to the table the framework looks names up in
    (qvf::getEmbeddedResource), replacing any the product added before. The product processor
    calls it in its constructor, the image button before it looks a picture up. Any thread. */
void registerPanoWranglerResources();
