// A module that the tests load by a relative path.
extern "C" __attribute__((visibility("default"))) int ZMKernelTestModuleMarker() { return 42; }
