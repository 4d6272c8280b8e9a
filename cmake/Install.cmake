# The plug-in goes straight into the folder that the install prefix names, which is how hosts'
# VST folders are laid out (see the README); the tools go to bin/ of their own prefix.
install(TARGETS vorbel LIBRARY DESTINATION . RUNTIME DESTINATION . COMPONENT plugin)
