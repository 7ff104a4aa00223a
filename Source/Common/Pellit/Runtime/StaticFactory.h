#pragma once

#include "Common/Pellit/Runtime/ObjectsFactory.h"

// Start-up registration of factories.
//
// A subsystem registers each of its creatable classes once per interface, in one source file of its
// own library, by explicitly instantiating TStaticFactory for the pair:
//
//     #include "Common/Pellit/Runtime/StaticFactory.h"
//     template struct PELLIT_FACTORY_EXPORT
//         Pellit::Runtime::TStaticFactory<Pellit::Math::CConstant, Pellit::Math::IConstant>;
//     PELLIT_REGISTRATIONS_ANCHOR(ZMMath)
//
// and keeps the linker from dropping that file out of its static library by naming the anchor in its
// CMakeLists.txt:
//
//     target_link_options(ZMMath INTERFACE "LINKER:--undefined=PellitRegistrations_ZMMath")
//
// Every program or module that links the library then pulls the file in, and its registrations run
// during static initialisation, whether or not anything else in that file is referenced.
// PELLIT_FACTORY_EXPORT keeps the pair's `registered` flag inside the module, whatever the visibility of
// C and I: an exported flag is a template static, which the dynamic linker makes one per process, so a
// module loaded after another build would take that build's flag as its own and skip its registrations.

#define PELLIT_FACTORY_EXPORT __attribute__((visibility("hidden")))

namespace Pellit::Runtime {

template <class C, class I>
struct TStaticFactory
{
    // The result of the pair's registration in this module (true unless the key was taken).
    __attribute__((visibility("hidden"))) static const bool registered;
};

template <class C, class I>
const bool TStaticFactory<C, I>::registered = RegisterObjectFactory(TClassTraits<C>::GetId(),
                                                                    TInterfaceTraits<I>::GetId(),
                                                                    &TObjectFactory<C, I>::GetInstance());

} // namespace Pellit::Runtime

#define PELLIT_REGISTRATIONS_ANCHOR(library)                                                                           \
    extern "C" void PellitRegistrations_##library() {}
