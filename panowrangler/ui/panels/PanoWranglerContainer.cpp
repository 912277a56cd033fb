/*
 * Has an empty configure and paint, so only its children show.
 */
#include "panowrangler/ui/panels/PanoWranglerContainer.h"

PanoWranglerContainer::PanoWranglerContainer (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

PanoWranglerContainer::~PanoWranglerContainer() = default;

void PanoWranglerContainer::configure() {}

void PanoWranglerContainer::paint (juce::Graphics&) {}
