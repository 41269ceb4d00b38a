// The message of every engine result, at most 60 characters so it fits the error window.
#include <string>

#include "engine/engine.h"

// Turns an engine result into the text a user reads. It keeps no state and touches no table, so it
// can be called at any point with whatever result came back. Texts that begin with "Damaged
// table:" report file content that breaks the format or contradicts itself; similar trouble in a
// caller's argument is worded without that prefix. The longest fixed message has 51 characters,
// which leaves nine for a rewording.
std::string EngineErrorText(EngineResult result) {
  switch (result) {
    case kEngineOk:
      return "No error";
    case kEngineInvalidFileName:
      return "Invalid file name";
    case kEngineEndOfTable:
      return "End of table";
    case kEngineTableEmpty:
      return "Table is empty";
    case kEngineRecordNotFound:
      return "Record not found";
    case kEngineNoCurrentRecord:
      return "No current record";
    // OpenRegularFile gives this also when an earlier part of the path is not a folder (ENOTDIR).
    case kEngineTableNotFound:
      return "Table not found";
    case kEngineTableExists:
      return "Table already exists";
    // Covers more than a failed read: a path that names a folder, or anything else that is not a
    // regular file, ends here too.
    case kEngineCannotRead:
      return "Cannot read the table file";
    case kEngineCannotWrite:
      return "Cannot write the table file";
    case kEngineTableFull:
      return "Table is full";
    case kEngineRecordTooLarge:
      return "Record too large for a table";
    case kEngineKeyViolation:
      return "Key violation: a record with this key exists";
    case kEngineTableChanged:
      return "Table was restructured while it was open";
    // Also the outcome when repeated reads of a run never agree, even though the file's status
    // shows no change.
    case kEngineTableChangedWhileRead:
      return "Table was written over while it was read";
    case kEngineHeaderTruncated:
      return "Damaged table: file shorter than its header";
    case kEngineBadHeader:
      return "Damaged table: invalid header";
    case kEngineNotATable:
      return "Not a table file";
    case kEngineBadVersion:
      return "Table format version not supported";
    case kEngineEncrypted:
      return "Table is password protected";
    case kEngineBadFieldCount:
      return "Damaged table: invalid number of fields or keys";
    // The prefix keeps this apart from kEngineBadFieldTypeCode, whose text is nearly the same but
    // does not blame the file.
    case kEngineUnknownFieldType:
      return "Damaged table: unknown field type";
    case kEngineBadFieldSize:
      return "Damaged table: invalid field size";
    case kEngineFieldSizesMismatch:
      return "Damaged table: field sizes do not match record size";
    case kEngineBadFieldNames:
      return "Damaged table: field names run past the header";
    case kEngineBlockPastEnd:
      return "Damaged table: data block past the end of the file";
    case kEngineBlockChainLoop:
      return "Damaged table: data blocks chained in a loop";
    case kEngineBadBlockOffset:
      return "Damaged table: data block holds too many records";
    case kEngineRecordCountMismatch:
      return "Damaged table: record count does not match blocks";
    case kEngineRepeatedKey:
      return "Damaged table: two records have the same key";
    case kEngineKeysOutOfOrder:
      return "Damaged table: records out of key order";
    case kEngineBadTableHandle:
      return "Invalid table handle";
    case kEngineBadRecordHandle:
      return "Invalid record handle";
    case kEngineTooManyTables:
      return "Too many open tables";
    case kEngineTooManyRecordBuffers:
      return "Too many record buffers";
    case kEngineBufferOfOtherTable:
      return "Record buffer belongs to another table";
    case kEngineNoSuchIndex:
      return "Index not found";
    case kEngineWrongFieldType:
      return "Field is of the wrong type";
    case kEngineFieldOutOfRange:
      return "Field number out of range";
    case kEngineBadKeyFieldCount:
      return "Invalid number of key fields";
    case kEngineBadSearchMode:
      return "Invalid search mode";
    case kEngineValueOutOfRange:
      return "Value out of range for the field";
    case kEngineBadFieldTypeCode:
      return "Invalid field type";
    case kEngineBadFieldName:
      return "Invalid field name";
    case kEngineBadArgument:
      return "Invalid argument";
    case kEngineOutOfMemory:
      return "Not enough memory";
    // A result without a case still gets a text: 999 would read "Engine error 999". This default
    // also keeps the compiler from naming a forgotten result, so a new one needs its case added by
    // hand.
    default:
      return "Engine error " + std::to_string(result);
  }
}
