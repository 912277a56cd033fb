/*
 * Builds the framework tests' product identity once, on first call, and returns that same object
 * to every caller.
 */
#include "support/TestProductIdentity.h"

namespace qvf::test
{
const ProductIdentity& getTestProductIdentity()
{
    static const ProductIdentity identity {
        "Framework Test Product",
        "Test Maker Ltd",
        "TestMaker",
        "9.8.7",
        "org.example.frameworktestproduct",
        3,
    };

    return identity;
}
} // namespace qvf::test
