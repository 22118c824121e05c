// The plug-in shared object main.so: its code comes from the host binding
// library and the area libraries linked into it.
