# The plug-ins go straight into the folder that the install prefix names, which is how hosts'
# VST folders are laid out (see the README); the tools go to bin/ of their own prefix.
install(TARGETS vorbel vorbel-trigger LIBRARY DESTINATION . RUNTIME DESTINATION . COMPONENT plugin)
