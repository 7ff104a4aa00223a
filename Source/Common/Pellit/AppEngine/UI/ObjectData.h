#pragma once
// Object files and object clipboard entries: the value of one model object under "content", with the
// applicative type and the object's data type beside it. Files and entries are outside input: a value that
// cannot be read leaves the object as it was and fails. Called on the GUI thread.

#include <string>

namespace Pellit::Runtime {
class IDynamicObject;
}

namespace Pellit::Serialization {
class IObjectClipboard;
class IReadDataStream;
} // namespace Pellit::Serialization

namespace Pellit::AppEngine {

// Clipboard data types of objects begin with this; the object's data type follows.
inline constexpr const char* ObjectClipboardTypePrefix = "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}";
inline constexpr const char* AliveParamId = "alive";

// The prefix followed by the object's data type (the prefix alone for an object of none).
std::string MakeObjectClipboardType(Runtime::IDynamicObject* object);

// Writes the object's document at the path, replacing a file there only once the whole text is written.
// False for an object of no transferable kind or when the file cannot be written.
bool SaveObjectFile(const char* path, const char* applicativeType, Runtime::IDynamicObject* object);
// Checks a read document's types against the action's applicative type and the object's data type, then
// reads "content" into the object. False, with the object unchanged, when a type differs or the content is
// missing, unreadable or (for a parameter) not a finite number.
bool ReadObjectDocument(Serialization::IReadDataStream& document, const char* applicativeType,
                        Runtime::IDynamicObject* object);
// Copy and paste through the object clipboard; an empty applicative type is none.
bool CopyModelObject(Serialization::IObjectClipboard& clipboard, Runtime::IDynamicObject* object,
                     const char* applicativeType);
bool PasteModelObject(Serialization::IObjectClipboard& clipboard, Runtime::IDynamicObject* object,
                      const char* applicativeType);
bool CanPasteModelObject(Serialization::IObjectClipboard& clipboard, Runtime::IDynamicObject* object,
                         const char* applicativeType);

} // namespace Pellit::AppEngine
