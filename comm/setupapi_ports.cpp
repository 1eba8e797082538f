// Windows: serial port devices from SetupAPI and the registry.

#include "comm/setupapi_ports.h"

#include <windows.h>
// After <windows.h>:
#include <cfgmgr32.h>
#include <setupapi.h>

#include <algorithm>
#include <optional>

namespace comm {
namespace {

// The Ports device setup class {4D36E978-E325-11CE-BFC1-08002BE10318}.
constexpr GUID kPortsClass = {
    0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// A device name or registry value is bounded: no port name or description
// needs more.
constexpr DWORD kMaxText = 1024;

std::string Narrow(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Narrow(const wchar_t* text) { return Narrow(text, wcsnlen(text, kMaxText)); }

// A text property of a device; for a list of texts (the hardware ids), the
// first.
std::string DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t buffer[kMaxText + 1] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr,
                                         reinterpret_cast<BYTE*>(buffer),
                                         sizeof buffer - sizeof(wchar_t), nullptr))
    return {};
  return Narrow(buffer);
}

std::string InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
  wchar_t buffer[kMaxText + 1] = {};
  if (!SetupDiGetDeviceInstanceIdW(set, &device, buffer, kMaxText, nullptr)) return {};
  return Narrow(buffer);
}

// The "PortName" value of the device's hardware key (its Device Parameters).
std::string PortName(HDEVINFO set, SP_DEVINFO_DATA& device) {
  const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return {};
  wchar_t buffer[kMaxText + 1] = {};
  DWORD size = sizeof buffer - sizeof(wchar_t);
  DWORD type = 0;
  const LONG result =
      RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return {};
  return Narrow(buffer, size / sizeof(wchar_t));
}

// What Device Manager would say is wrong with the device; empty when its
// driver runs it or the system does not tell.
std::string Problem(DEVINST instance) {
  ULONG status = 0;
  ULONG problem = 0;
  // A status of no flags at all tells nothing (Windows sets several for
  // every present device; Wine sets none).
  if (CM_Get_DevNode_Status(&status, &problem, instance, 0) != CR_SUCCESS || status == 0) return {};
  if (status & DN_HAS_PROBLEM)
    return "Device Manager reports problem code " + std::to_string(problem);
  if (!(status & DN_DRIVER_LOADED)) return "no driver is loaded for it";
  return {};
}

std::string TrimNul(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

bool ListPortDevices(std::vector<PortDevice>& devices) {
  const HDEVINFO set = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return false;
  devices.clear();
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    PortDevice port;
    port.friendlyName = DeviceProperty(set, device, SPDRP_FRIENDLYNAME);
    // A Ports device without a COM port (a printer port) is left out.
    std::string name = TrimNul(PortName(set, device));
    if (ComPortListName(name).rfind("COM", 0) != 0) name.clear();
    if (name.empty()) {
      const std::optional<int> number = ComPortNumber(port.friendlyName);
      if (!number) continue;
      name = "COM" + std::to_string(*number);
    }
    port.name = ComPortListName(name);
    port.description = DeviceProperty(set, device, SPDRP_DEVICEDESC);
    port.hardwareId = DeviceProperty(set, device, SPDRP_HARDWAREID);
    port.instanceId = InstanceId(set, device);
    port.service = DeviceProperty(set, device, SPDRP_SERVICE);
    port.manufacturer = DeviceProperty(set, device, SPDRP_MFG);
    port.problem = Problem(device.DevInst);
    devices.push_back(std::move(port));
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

bool ListDriverlessAdapters(std::vector<DriverlessDevice>& devices) {
  const HDEVINFO set =
      SetupDiGetClassDevsW(nullptr, L"USB", nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return false;
  devices.clear();
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    const std::string instanceId = InstanceId(set, device);
    UsbIds ids = UsbIdsIn(DeviceProperty(set, device, SPDRP_HARDWAREID));
    if (ids.vendorId.empty()) ids = UsbIdsIn(instanceId);
    const std::optional<UsbSerialAdapter> adapter =
        FindUsbSerialAdapter(ids.vendorId, ids.productId);
    if (!adapter) continue;
    DriverlessDevice found{*adapter, ids, instanceId, {}, {}};
    // A driver that runs it (a COM port of its own, or the bus driver of a
    // multi-port chip whose ports are listed apart) leaves nothing to do.
    found.problem = Problem(device.DevInst);
    const bool driven = !DeviceProperty(set, device, SPDRP_SERVICE).empty();
    if (driven && found.problem.empty()) continue;
    if (device.ClassGuid == kPortsClass && !TrimNul(PortName(set, device)).empty()) continue;
    found.description = DeviceProperty(set, device, SPDRP_DEVICEDESC);
    devices.push_back(std::move(found));
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

bool ListSerialCommNames(std::vector<std::string>& names) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  names.clear();
  for (DWORD index = 0; index < 256; ++index) {
    wchar_t valueName[kMaxText + 1] = {};
    DWORD nameLength = kMaxText;
    wchar_t data[kMaxText + 1] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    const std::string name = ComPortListName(TrimNul(Narrow(data, size / sizeof(wchar_t))));
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  RegCloseKey(key);
  return true;
}

bool ListPresentPortNames(std::vector<std::string>& names) {
  std::vector<PortDevice> devices;
  const bool listed = ListPortDevices(devices);
  names.clear();
  for (const PortDevice& device : devices) {
    if (std::find(names.begin(), names.end(), device.name) == names.end())
      names.push_back(device.name);
  }
  if (!names.empty()) return true;
  return ListSerialCommNames(names) || listed;
}

}  // namespace comm
