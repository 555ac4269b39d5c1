// The module hooks: the SDK's entry points call InitModule on the first InitDll (ModuleEntry on
// Linux) and DeinitModule when the count returns to zero. The plug-in keeps no module-wide
// resources, so both have nothing to do.
bool InitModule() { return true; }

bool DeinitModule() { return true; }
