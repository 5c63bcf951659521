/*
 * Holds the registered controls in one file-level pointer; destroying that object clears it, so
 * instance() returns null.
 */
#include "app/MainControls.h"

namespace {
MainControls* g_instance = nullptr;
} // namespace

MainControls::~MainControls()
{
    if (g_instance == this)
        g_instance = nullptr;
}

MainControls* MainControls::instance()
{
    return g_instance;
}

void MainControls::setInstance(MainControls* controls)
{
    g_instance = controls;
}
