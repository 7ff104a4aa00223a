#pragma once

#include <functional>
#include <string>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace Pellit::Core {
class IEventProvider;
}

namespace Pellit::AppEngine {

// Publishes live properties of one element's object as model objects "<id>.<word>", where id is the
// element's id attribute. A property is created only when the element has a non-empty id and the skin
// refers to the dotted id; once a registration fails, nothing more is published and every later call
// answers false. The model owns what is published; the getters and setters must stay valid until the
// model disconnects its wrappers. Used during the parse pass, on the GUI thread.
class CPropertyPublisher
{
public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;
    using TextGetter = std::function<std::string()>;
    using TextSetter = std::function<void(const char*)>;

    // Model and referenced set borrowed for the publisher's life.
    CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced,
                       const Containers::IConstNamedAttributes& attributes);

    const std::string& GetId() const noexcept { return id; }
    // id + "." + word.
    std::string IdOf(const char* word) const { return id + "." + word; }
    // No registration of this publisher has failed, the element has an id and the skin refers to its
    // "<id>.<word>".
    bool IsReferenced(const char* word) const;
    // False from the first failed registration on.
    bool IsOk() const noexcept { return ok; }

    // A writable parameter (read-only without a setter). The info's name defaults to the dotted id.
    // events may be null. True when nothing needed publishing.
    bool Param(const char* word, const DataModel::Objects::CParamInfo& info, Getter getter, Setter setter,
               Core::IEventProvider* events);
    // A writable string whose default text is the getter's current value.
    bool String(const char* word, TextGetter getter, TextSetter setter, Core::IEventProvider* events);

    // Descriptions of the usual forms: a type with a range and a default, named after the dotted id
    // unless a name is given, with the default value texts ("%.0f" for booleans and integers) or a
    // list of value texts (";"-separated), or "%.0f" with the template "{value}".
    DataModel::Objects::CParamInfo Info(const char* word, int32_t type, double min, double max, double value,
                                        const char* name = nullptr) const;
    DataModel::Objects::CParamInfo EnumInfo(const char* word, int32_t type, double min, double max, double value,
                                            const char* texts, const char* name = nullptr) const;
    DataModel::Objects::CParamInfo NumberInfo(const char* word, int32_t type, double min, double max, double value,
                                              const char* name = nullptr) const;

private:
    ISkinModel& model;
    ISkinModelExposure& referenced;
    std::string id;
    bool ok = true;
};

} // namespace Pellit::AppEngine
