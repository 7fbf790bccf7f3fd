#pragma once

#include <cstdint>

#include "engine/persist/nrbf/ClassInfo.h"

namespace combat {

/// The saved form of an inventory: the item id (none for an empty slot) and quantity of every slot.
/// The class and member names, types and order are the file format.
struct SerializedInventory {
    static constexpr const char* kDefaultRecordName = "Inventory";

    std::int32_t RecordVersion = 0;
    eng::nrbf::String RecordName = kDefaultRecordName;
    std::int32_t InventoryType = 0;
    bool DrawContentInInspector = false;
    eng::nrbf::StringArray ContentType;
    eng::nrbf::Array<std::int32_t> ContentQuantity;
};
ENG_NRBF_RECORD(SerializedInventory, "SerializedInventory",
                NRBF_MEMBER("RecordVersion", &SerializedInventory::RecordVersion),
                NRBF_MEMBER("RecordName", &SerializedInventory::RecordName),
                NRBF_MEMBER("InventoryType", &SerializedInventory::InventoryType),
                NRBF_MEMBER("DrawContentInInspector", &SerializedInventory::DrawContentInInspector),
                NRBF_MEMBER("ContentType", &SerializedInventory::ContentType),
                NRBF_MEMBER("ContentQuantity", &SerializedInventory::ContentQuantity));

}  // namespace combat
