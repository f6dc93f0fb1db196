/*
 * Keeps settings as UTF-16 strings under one per-user key, converting from and to UTF-8. Neither
 * direction reports an error: a failed read looks like a missing value, and a failed write just
 * returns.
 */
#include "ui/win32/registry_store.h"

#include <windows.h>

#include <vector>

#include "ui/win32/text.h"

namespace reelout {

namespace {
constexpr wchar_t kKey[] = L"Software\\Reelout";
}  // namespace

std::optional<std::string> RegistryStore::Read(const char* name) {
  const std::wstring value = Widen(name);
  DWORD bytes = 0;
  // Without a buffer the call only yields the size in bytes; values of other types are refused.
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // 6 bytes give 3 + 1 = 4 characters, the spare one staying zero.
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_SZ, nullptr, text.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return Narrow(text.data());
}

void RegistryStore::Write(const char* name, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const std::wstring text = Widen(value);
  // The size includes the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
  RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

}  // namespace reelout
