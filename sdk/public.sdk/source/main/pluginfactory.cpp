/*
 * Keeps a list of class entries from which the host reads descriptions and creates objects. Each
 * way of registering a class fills one entry with both an ASCII and a wide description, so the
 * class-info getters only copy out what is already there. A host finds a class by index to
 * describe it and by ID to create it. The list carries no lock, and a pointer into it holds only
 * until the list next changes.
 */
#include "public.sdk/source/main/pluginfactory.h"

#include <cstring>

namespace Steinberg {

IPluginFactory* gPluginFactory = nullptr;

CPluginFactory::CPluginFactory(const PFactoryInfo& info)
    : factoryInfo(info){FUNKNOWN_CTOR}

      CPluginFactory::~CPluginFactory()
{
    // The global may name another factory by now, so it is cleared only while it still points to
    // this one.
    if (gPluginFactory == static_cast<IPluginFactory*>(this))
        gPluginFactory = nullptr;
    if (hostContext)
        hostContext->release();
    FUNKNOWN_DTOR
}

IMPLEMENT_REFCOUNT(CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID _iid, void** obj)
{
    if (!_iid || !obj)
        return kInvalidArgument;
    // A match adds a reference for the caller and returns at once, so the lines after these run
    // only for an unknown ID.
    QUERY_INTERFACE(_iid, obj, IPluginFactory::iid, IPluginFactory)
    QUERY_INTERFACE(_iid, obj, IPluginFactory2::iid, IPluginFactory2)
    QUERY_INTERFACE(_iid, obj, IPluginFactory3::iid, IPluginFactory3)
    QUERY_INTERFACE(_iid, obj, FUnknown::iid, IPluginFactory)
    *obj = nullptr;
    return kNoInterface;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunc createFunc, void* context)
{
    if (!info || !createFunc)
        return false;
    // The fields that PClassInfo lacks, such as vendor and version, keep the empty values from
    // PClassInfo2's constructor.
    PClassInfo2 info2;
    std::memcpy(info2.cid, info->cid, sizeof(TUID));
    info2.cardinality = info->cardinality;
    std::memcpy(info2.category, info->category, sizeof(info2.category));
    std::memcpy(info2.name, info->name, sizeof(info2.name));
    return registerClass(&info2, createFunc, context);
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context)
{
    if (!info || !createFunc)
        return false;
    // The context is stored as a bare pointer and passed to createFunc at each creation, so it
    // must outlive the entry.
    ClassEntry entry{*info, {}, createFunc, context};
    // Fills the wide description too, so getClassInfoUnicode can answer for a class registered in
    // ASCII.
    entry.infoW.fromAscii(*info);
    classes.push_back(entry);
    return true;
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunc createFunc, void* context)
{
    if (!info || !createFunc)
        return false;
    // The ASCII form keeps the ID and the fields that need no conversion; names stay empty.
    ClassEntry entry{{}, *info, createFunc, context};
    std::memcpy(entry.info2.cid, info->cid, sizeof(TUID));
    entry.info2.cardinality = info->cardinality;
    std::memcpy(entry.info2.category, info->category, sizeof(entry.info2.category));
    entry.info2.classFlags = info->classFlags;
    std::memcpy(entry.info2.subCategories, info->subCategories, sizeof(entry.info2.subCategories));
    std::memcpy(entry.info2.sdkVersion, "", 1);
    classes.push_back(entry);
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& cid)
{
    // Each registerClass overload fills info2.cid, so comparing that one copy also finds classes
    // registered with a wide description.
    for (const ClassEntry& c : classes)
        if (FUnknownPrivate::iidEqual(c.info2.cid, cid.toTUID()))
            return true;
    return false;
}

void CPluginFactory::removeAllClasses() { classes.clear(); }

// Null for an index out of range: with two classes, 0 and 1 give an entry, -1 and 2 give null. The
// sign is tested before the cast to size_t, which would turn -1 into a huge index.
const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const
{
    return (index >= 0 && index < static_cast<int32>(classes.size())) ? &classes[static_cast<size_t>(index)] : nullptr;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!info || !entry)
        return kInvalidArgument;
    const PClassInfo2& c = entry->info2;
    std::memcpy(info->cid, c.cid, sizeof(TUID));
    info->cardinality = c.cardinality;
    std::memcpy(info->category, c.category, sizeof(info->category));
    // Empty for a class registered with a wide description; its name is found through
    // getClassInfoUnicode.
    std::memcpy(info->name, c.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!info || !entry)
        return kInvalidArgument;
    *info = entry->info2;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!info || !entry)
        return kInvalidArgument;
    *info = entry->infoW;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    // Registration does not refuse a repeated ID, so the earliest entry with that ID is the one
    // used.
    for (const ClassEntry& c : classes)
    {
        if (!FUnknownPrivate::iidEqual(c.info2.cid, cid))
            continue;
        FUnknown* instance = c.createFunc(c.context);
        if (!instance)
            return kOutOfMemory;
        // The created object's own reference is handed over through queryInterface.
        const tresult result = instance->queryInterface(iid, obj);
        // Gives up the reference from creation. After a successful query the caller's own
        // reference keeps the object alive; after a failed one nothing here holds it any longer.
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* context)
{
    // The new context gains its reference before the old one loses its own: if the same object is
    // set twice, releasing first could destroy it.
    if (context)
        context->addRef();
    if (hostContext)
        hostContext->release();
    hostContext = context;
    return kResultOk;
}

} // namespace Steinberg
