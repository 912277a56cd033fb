#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include <functional>
#include <vector>

namespace qvf
{
/** The process-wide registry of widget types: type name (exact, case-sensitive) to factory.

    A factory builds one widget from its context with new and returns it as its
    XmlComponentInterface; the caller owns it. makeXmlComponent<Widget> is such a factory for any
    widget class constructed from an ObjConfig&.

    Where registrations come from. The framework and the product are static libraries, so a
    registration may not rely on a static initialiser (the linker drops object files nothing
    references, and initialisers of different files run in no fixed order). Instead the registry
    runs two tables, once, the first time it is used (a registration or a lookup):
      1. the product's table, when the product has handed it over with
         setProductXmlComponentTypes (the product processor does so in its constructor, before
         any editor can exist), then
      2. the framework's table, getFrameworkXmlComponentTypes() in FrameworkXmlComponentTypes.cpp,
    so that a framework name would win over a product registration of the same name. A product
    table handed over after that first use is run at once, followed by the framework table again,
    which keeps the same precedence.

    Adding a type (docs/architecture.md, "Adding a widget type", has the steps with their tests):
      - framework: the class in its floor of xci/ (in namespace qvf::qvf, as the other widgets),
        then its header's include and one row at the end of the table of
        xci/registration/FrameworkXmlComponentTypes.cpp, which is in registration order,
        e.g. { XmlDialogBox::typeName, makeXmlComponent<XmlDialogBox> };
      - product: the class under the product's ui/ folder, one row in the product's widget-type
        table in its plugin/ folder (handed over as above), the widget placed in the product's
        definition beside that table, and its name in the product's two widget-type test lists
        (the registration order and the snapshot rows, in the tests of its plugin/ folder); the
        map names each file.
    Tests register their own widget types directly with registerXmlComponentType.

    Message thread (or a thread holding JUCE's message-manager lock, as a processor constructor
    on a host thread does).
*/
using XmlComponentFactory = std::function<XmlComponentInterface*(ObjConfig&)>;

/** One row of a registration table. */
struct XmlComponentType
{
    juce::String typeName;
    XmlComponentFactory factory;
};

using XmlComponentTypeTable = std::vector<XmlComponentType>;

/** A factory for a widget class constructed from an ObjConfig&. */
template <typename Widget>
XmlComponentInterface* makeXmlComponent (ObjConfig& context)
{
    return new Widget (context);
}

/** Stores the factory under the name, replacing any factory stored before under that name. */
void registerXmlComponentType (const juce::String& typeName, XmlComponentFactory factory);

/** The factory registered under the name; empty when none is. */
XmlComponentFactory findXmlComponentFactory (const juce::String& typeName);

/** Hands over the product's registration table. Calling it again with the same function does
    nothing; see the class comment for the order of registrations. */
void setProductXmlComponentTypes (XmlComponentTypeTable (*productTable)());

/** The framework's widget types, one row each, in registration order; the registry runs them
    after the product's. Declared here, for the registry; defined above the widgets it names, in
    xci/registration/FrameworkXmlComponentTypes.cpp, so the builder includes no widget. */
XmlComponentTypeTable getFrameworkXmlComponentTypes();

/** Runs the registrations (product table, then framework table) unless they have run already.
    Every registration and lookup calls it; an editor or test may call it to run them early. */
void ensureXmlComponentTypesRegistered();
} // namespace qvf
