// Texts of the run-time errors the game can raise.
#include "base/vb_error.h"

// Supplies the fixed text of each error code and builds VbError from it. The constructor joins
// text and place through ComposeMessage for what(), and also keeps the two apart for Description()
// and Where().
std::string VbErrorDescription(VbErrorCode eCode) {
  switch (eCode) {
    case VbErrorCode::DivisionByZero: return "Division by zero";
    case VbErrorCode::Overflow: return "Overflow";
    case VbErrorCode::SubscriptOutOfRange: return "Subscript out of range";
    case VbErrorCode::TypeMismatch: return "Type mismatch";
    case VbErrorCode::FileNotFound: return "File not found";
    case VbErrorCode::InputPastEndOfFile: return "Input past end of file";
    case VbErrorCode::PathNotFound: return "Path not found";
    case VbErrorCode::InvalidProcedureCall: return "Invalid procedure call or argument";
    case VbErrorCode::DeviceIoError: return "Device I/O error";
    case VbErrorCode::PermissionDenied: return "Permission denied";
    case VbErrorCode::PathFileAccessError: return "Path/File access error";
    // Leaves the switch for the general text below, which also serves a value that matches no
    // enumerator.
    case VbErrorCode::ApplicationDefined: break;
  }
  return "Application-defined or object-defined error";
}

static std::string ComposeMessage(VbErrorCode eCode, const std::string& strWhere) {
  std::string strText = VbErrorDescription(eCode);
  // A bad table index reads "Subscript out of range (index 31 outside 0..30)"; without a place the
  // brackets are left out.
  if (!strWhere.empty()) strText += " (" + strWhere + ")";
  return strText;
}

VbError::VbError(VbErrorCode eCode, const std::string& strWhere)
    : std::runtime_error(ComposeMessage(eCode, strWhere)),
      m_eCode(eCode),
      m_strDescription(VbErrorDescription(eCode)),
      m_strWhere(strWhere) {}
