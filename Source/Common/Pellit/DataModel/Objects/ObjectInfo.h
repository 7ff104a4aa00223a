#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::DataModel {

// The common face of every description: a name, a comment and a notifier that fires on every change.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstObjectInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetComment() const = 0;
    // Callable on a const description so that observers of a live value's GetInfo can subscribe.
    virtual Core::IEventProvider& GetEventProvider() const = 0;
    virtual ~IConstObjectInfo() = default;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
class IObjectInfo : public virtual IConstObjectInfo
{
public:
    virtual void SetName(const char* name) = 0;
    virtual void SetComment(const char* comment) = 0;
};

// Name and comment as strings, never null. Setters always notify, without comparing.
class CObjectInfo : public virtual IObjectInfo
{
public:
    explicit CObjectInfo(const char* name = nullptr, const char* comment = nullptr);
    // Copies the texts; the copy has its own notifier, without listeners.
    CObjectInfo(const CObjectInfo& source);
    ~CObjectInfo() override = default;

    const char* GetName() const override { return name.c_str(); }
    const char* GetComment() const override { return comment.c_str(); }
    Core::IEventProvider& GetEventProvider() const override { return notifier; }
    void SetName(const char* newName) override;
    void SetComment(const char* newComment) override;

    // Name and comment from the source, then one notification.
    virtual void CopyFrom(const IConstObjectInfo& source);
    virtual CObjectInfo& operator=(const CObjectInfo& source);
    // Byte equality of both texts; a null text of the other description equals nothing.
    virtual bool operator==(const IConstObjectInfo& other) const;

protected:
    void Notify() const { notifier.Notify(); }

private:
    mutable Core::CEventProvider notifier;
    Core::CCharString name;
    Core::CCharString comment;
};

// New array-new copies of description texts (null stays null).
char* CopyInfoText(const char* text);
// Frees the old text and stores a copy of the new one.
void ReplaceInfoText(char*& field, const char* text);

} // namespace Pellit::DataModel
