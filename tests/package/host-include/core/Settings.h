#pragma once
// The host's own settings header: a module header that reaches this one instead of its own breaks here.
#error "the host's core/Settings.h was included in place of the module's"
