#pragma once
// The host's own context header: a module header that reaches this one instead of its own breaks here.
#error "the host's platform/Context.h was included in place of the module's"
