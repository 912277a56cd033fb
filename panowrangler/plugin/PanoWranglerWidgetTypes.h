#pragma once

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

/** The product's widget types, one row each, in registration order. */
qvf::XmlComponentTypeTable getPanoWranglerWidgetTypes();

/** Hands the product's table to the widget registry, which runs it before the framework's own
    the first time an editor is built (XmlComponentRegistry.h). The product processor calls it in
    its constructor; calling it again does nothing. */
void registerPanoWranglerWidgetTypes();
