#include "qvf_core/ProductIdentity.h"

#include <atomic>

namespace qvf
{
namespace
{
std::atomic<const ProductIdentity*> installedIdentity { nullptr };
} // namespace

void installProductIdentity (const ProductIdentity& identity) noexcept
{
    installedIdentity.store (&identity, std::memory_order_release);
}

const ProductIdentity& getProductIdentity() noexcept
{
    if (const auto* identity = installedIdentity.load (std::memory_order_acquire))
        return *identity;

    jassertfalse; // the product installs its identity before the framework's services run
    static const ProductIdentity none;
    return none;
}
} // namespace qvf
