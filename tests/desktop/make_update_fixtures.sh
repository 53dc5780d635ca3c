#!/usr/bin/env bash
# Makes the update test's own trust: a minisign key pair for signing test releases, and a certificate
# authority with a server certificate for 127.0.0.1. Only the test builds of the program trust them.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
rm -f update.pub update.key ca.key ca.pem server.key server.csr server.pem
minisign -G -W -f -p update.pub -s update.key >/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 -subj "/CN=Orvalis update test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" 2>/dev/null
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 3650 \
  -copy_extensions copyall 2>/dev/null
rm -f server.csr ca.srl
