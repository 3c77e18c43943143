// Run-time errors of the game. A bad table index, a failed number conversion
// or a missing file raises a VbError; the handlers of the game ("NewGame",
// "Setstate Error", drawing steps) catch it. Carries the system-style error
// number and description, plus where it happened so that a content maker can
// fix the file.
#pragma once

#include <stdexcept>
#include <string>

enum class VbErrorCode : int {
  DivisionByZero = 11,
  Overflow = 6,
  SubscriptOutOfRange = 9,
  TypeMismatch = 13,
  FileNotFound = 53,
  InputPastEndOfFile = 62,
  PathNotFound = 76,
  InvalidProcedureCall = 5,
  DeviceIoError = 57,
  PermissionDenied = 70,
  PathFileAccessError = 75,
  ApplicationDefined = 1004,
};

class VbError : public std::runtime_error {
 public:
  // strWhere: optional location, e.g. `cb/act.dat line 4 token 9: "x"`.
  VbError(VbErrorCode eCode, const std::string& strWhere = std::string());

  VbErrorCode Code() const { return m_eCode; }
  int Number() const { return static_cast<int>(m_eCode); }
  // The system's standard text for the error, e.g. "Subscript out of range".
  const std::string& Description() const { return m_strDescription; }
  const std::string& Where() const { return m_strWhere; }

 private:
  VbErrorCode m_eCode;
  std::string m_strDescription;
  std::string m_strWhere;
};

// The standard text for an error number.
std::string VbErrorDescription(VbErrorCode eCode);
