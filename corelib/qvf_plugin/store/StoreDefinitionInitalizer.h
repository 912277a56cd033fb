#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
class Store;

/** How a product fills in a new store: it writes the editor's definition tree and defines the
    host parameters. The store runs initialise() once, during its own construction on the
    message thread, and deletes the initialiser right afterwards; keep no reference to the store.
*/
class StoreDefinitionInitalizer
{
public:
    virtual ~StoreDefinitionInitalizer() = default;

    virtual void initialise (Store& store) = 0;

    /** The names of every setting the product reads by name from its state (as its engine, its
        widgets and its upgrade of older states do) and from the settings file, those the
        definition binds with their defaults among them: nothing else collects them, and no stored
        object in a document may stand for one of them (findStoredObjectRefusal). The framework
        lists its own. Asked once, before initialise. */
    virtual juce::StringArray getSettingNames() const { return {}; }
};
} // namespace qvf
