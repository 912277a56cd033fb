#pragma once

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
};
} // namespace qvf
