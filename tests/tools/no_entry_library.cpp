// A shared library that loads but is no plug-in: it exports no entry point.
extern "C" __attribute__((visibility("default"))) int vorbelRenderTestUnrelated() {
    return 0;
}
