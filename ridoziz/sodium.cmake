# libsodium for the entry password (Argon2id hashes, the keyed service code).
# Include after ridoziz_lib is defined; harmless when it is linked already.
if(NOT TARGET PkgConfig::SODIUM)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
endif()
target_link_libraries(ridoziz_lib PUBLIC PkgConfig::SODIUM)
