#pragma once

// The binary record format: declaring record classes, encoding, decoding, saving and loading them.
#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "engine/persist/nrbf/RecordFile.h"
#include "engine/persist/nrbf/Registry.h"
