import { defineConfig } from 'vitest/config';

export default defineConfig({
  define: {
    __BUILD_CONFIG__: JSON.stringify({
      usgsHost: 'https://earthquake.usgs.gov',
      emscHost: 'https://www.seismicportal.eu',
      emscEventPageHost: 'https://www.emsc-csem.org',
      eonetHost: 'https://eonet.gsfc.nasa.gov',
      statsEndpoint: '',
      donationUrl: '',
      appVersion: '1.0.0',
    }),
  },
  test: {
    include: ['viewer/**/*.test.ts'],
    environment: 'node',
  },
});
