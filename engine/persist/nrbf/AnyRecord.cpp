/*
 * Raises the error both RecordCast overloads share, naming the held class and the wanted one.
 */
#include "engine/persist/nrbf/AnyRecord.h"

#include "engine/core/runtime/Format.h"

namespace eng::nrbf {

void ThrowRecordCast(const AnyRecord& record, const ClassInfo& wanted) {
    throw InvalidCastError(Format("The record is a '{0}', not a '{1}'", record.className(), wanted.name));
}

}  // namespace eng::nrbf
