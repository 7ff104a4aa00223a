#pragma once

#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::System {
class IClipboard;
}

namespace Pellit::Serialization {

// Copy and paste of serializable objects through the clipboard. An object travels as the compact XML text
// of a "ClipboardData" document under the private format "_QuillfenAudio_-[" + id + "]-" + data type, so
// that only matching readers see it.
// GUI thread: the system clipboard is reached from there.
class IObjectClipboard
{
public:
    virtual bool Clear() = 0;
    virtual bool Copy(const ISerialize* object, const char* dataType, const char* id) = 0;
    // Writes the object's class id as "DataType" too; the data type defaults to the class id.
    virtual bool CopyTyped(const ITypeSerializable* object, const char* dataType, const char* id) = 0;
    // A data type matches itself, or an interface id for which its class id is registered.
    virtual bool IsDataAvailable(const char* dataType, const char* id) = 0;
    virtual bool IsObjectAvailable(const char* interfaceId, const char* id) = 0;
    virtual bool Paste(IDeSerialize* object, const char* dataType, const char* id) = 0;
    // A new empty object of the pasted class (the caller owns it and fills it with Paste), or null.
    virtual void* CreatePastedObject(const char* interfaceId, const char* id) = 0;
    virtual ~IObjectClipboard() = default;
};

class CObjectClipboard : public virtual IObjectClipboard
{
public:
    static constexpr const char* kFormatPrefix = "_QuillfenAudio_-[";

    explicit CObjectClipboard(System::IClipboard* clipboard) : clipboard(clipboard) {}

    bool Clear() override;
    bool Copy(const ISerialize* object, const char* dataType, const char* id) override;
    bool CopyTyped(const ITypeSerializable* object, const char* dataType, const char* id) override;
    bool IsDataAvailable(const char* dataType, const char* id) override;
    bool IsObjectAvailable(const char* interfaceId, const char* id) override;
    bool Paste(IDeSerialize* object, const char* dataType, const char* id) override;
    void* CreatePastedObject(const char* interfaceId, const char* id) override;

    // A new[] text that the caller frees.
    static char* MakeFormatName(const char* id, const char* dataType);

private:
    bool CopyObject(const ISerialize* object, const char* classId, const char* dataType, const char* id);

    System::IClipboard* clipboard;
};

} // namespace Pellit::Serialization
