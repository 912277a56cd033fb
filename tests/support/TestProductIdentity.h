#pragma once

#include "qvf_core/ProductIdentity.h"

namespace qvf::test
{
/** The product the framework's tests stand in for: none of the real product's facts, so a
    framework service that still named the product would show in its tests. Installed before
    every test (TestMain); a test that builds the real product's processor installs the product's
    own identity for the rest of that test. */
const ProductIdentity& getTestProductIdentity();
} // namespace qvf::test
