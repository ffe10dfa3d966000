#pragma once

#include "Status.h"

// A network of its own for a program we start: an empty network namespace, whose
// only interface is a loopback that stays down. Nothing the program does then
// reaches another machine, nor a port of this one. Sockets in the file system (the
// print service's /run/cups/cups.sock, the office's private pipe) are found by
// their path and still work. The namespace is made by EnterNamespaces
// (Namespaces.h) with CLONE_NEWNET.

// Whether a process can get a network of its own on this machine, tried once in a
// child that ends at once (the kernel may forbid user namespaces, or a container
// namespaces altogether). The answer is kept for the life of the program.
Status ProbeOwnNetwork();
