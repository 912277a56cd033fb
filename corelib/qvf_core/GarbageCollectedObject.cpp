/*
 * Registers each new object with the collector, which takes a reference on it.
 */
#include "qvf_core/GarbageCollectedObject.h"

#include "qvf_core/GarbageCollector.h"

namespace qvf
{
GarbageCollectedObject::GarbageCollectedObject()
{
    GarbageCollector::getInstance()->registerObject (this);
}

GarbageCollectedObject::~GarbageCollectedObject() = default;
} // namespace qvf
